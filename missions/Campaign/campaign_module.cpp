// Campaign: the campaign's mission-control module. One static CampaignEngine registered as CPE and, with
// the same module handle, as MSN (its single-player face), when the engine's start succeeded.
#include "missions/Campaign/campaign_engine.h"
#include "support/interfaces/msn.h"
#include "support/module_entry.h"

namespace {

CampaignEngine g_engine;

ServiceModule makeModule() {
    ServiceModule module{"Campaign", "CPE", static_cast<CpeInterface*>(&g_engine)};
    module.secondCode = "MSN";
    module.secondObject = static_cast<MsnInterface*>(static_cast<SinglePlayerControl*>(&g_engine));
    module.startChecked = [] { return g_engine.engineStart(); };
    module.stop = [] { g_engine.engineStop(); };
    module.logName = "Campaign MissionControl DLL";
    return module;
}

const ServiceModule kModule = makeModule();

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
