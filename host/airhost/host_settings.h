// The host program's own settings file, Airhost.ini, in the game folder:
//
//   [Airhost]
//   LibraryFolder=.\          folder of the service modules
//   CacheFolder=Cache         the file manager's cache folder (empty: none)
//   OptionFile=Options.ini    the player's option file (OPT)
//   MenuFolder=.\             working folder, start-up file and first menu of the menu system
//   MenuStartup=Menus.ini
//   StartMenu=MainMenu
//   FlightFolder=.\           working folder and start-up file of the flight engine
//   FlightStartup=Flight.ini
//   TerrainFolder=Terrain     the terrain folder: one subfolder per terrain
//   SpeechFolder=Speech       the speech system's folder of speech sound files (SPC), when it is loaded
//   SoundFolder=Sounds        the sound module's folder during a flight (the flight's sound list names its
//   files in it) WindowWidth=800           client size of the window WindowHeight=600 Windowed=TRUE
//   MenuMusic=Music\Theme.wav  played in a loop by the sound module while the host's test screen shows
//                             (without a menu system; the menus play their own BackgroundMusic)
//   [Missions]                folders and files of the mission manager (MMG), when it is loaded
//   MissionControlFolder=     MissionControlList=MissionControlList  MissionFolder=Missions
//   CampaignFolder=Campaigns  PilotFolder=Pilots  PilotList=Pilots\Pilots.ini  NetworkModule=Netlink
//   FlightMissionControl=     the mission-control module that --flight loads through MMG (a DLLName
//                             of the mission-control list)
//   NetFlightMissionControl=  the one --flight loads instead with --net-host or --net-join
//   FlightMission=            the prepared mission of the mission folder that --flight loads (--mission
//                             names another)
//   [Reporting]               the master-server reporter of a hosted game (--net-report)
//   GameName=                 the game's name at the master server (empty: no reporting)
//   SecretKey=                the game's key of the master server's handshake (empty: no heartbeats);
//                             the query port and the master's address are the kit's settings
//                             (AIRHOST_QR_PORT, base 26900; AIRHOST_QR_MASTER, none by default)
//   [Objects]                 the object manager (OBJ), when it is loaded
//   ObjectFolder=.\           object-type modules and the object list (relative to the game folder)
//   ObjectList=ObjectList.ini
//   [Controls]                the control map (CTL), when it is loaded
//   ControlFolder=Controls    folder of the control map files (relative to the game folder)
//   [Catalogs]                catalogs opened at start, in search order
//   Catalog001=Data.cat
//   [Modules]                 service modules loaded in this order
//   Module001=Surfacedev
//   [MissionModules]          the modules that acquire MSN when they start (world manager, flight
//   Module001=Aerodyn         engine, views...): loaded in this order for each flight, once a
//                             mission-control module is loaded, and freed in reverse after it
#pragma once

#include <string>
#include <vector>

struct HostSettings {
    std::string libraryFolder = ".\\";
    std::string cacheFolder;
    std::string optionFile = "Options.ini";
    std::string menuFolder = ".\\";
    std::string menuStartup = "Menus.ini";
    std::string startMenu = "MainMenu";
    std::string flightFolder = ".\\";
    std::string flightStartup = "Flight.ini";
    std::string terrainFolder = "Terrain";
    std::string speechFolder;
    std::string soundFolder;
    int windowWidth = 800;
    int windowHeight = 600;
    bool windowed = true;
    std::string menuMusic;
    std::string missionControlFolder;
    std::string missionControlList = "MissionControlList";
    std::string missionFolder = "Missions";
    std::string campaignFolder = "Campaigns";
    std::string pilotFolder = "Pilots";
    std::string pilotList = "Pilots\\Pilots.ini";
    std::string networkModule = "Netlink";
    std::string flightMissionControl;
    std::string netFlightMissionControl;
    std::string flightMission;
    std::string reportGameName;
    std::string reportSecretKey;
    std::string objectFolder = ".\\";
    std::string objectList = "ObjectList.ini";
    std::string controlFolder = ".\\";
    std::vector<std::string> catalogs;
    std::vector<std::string> modules;
    std::vector<std::string> missionModules;
};

// Reads the file (through the file manager when the core runs); false when it cannot be read
// (the defaults stay), with what is wrong in *problem when given: the file is not found, cannot
// be read (the system's reason), or holds none of the sections above.
bool readHostSettings(const char* fileName, HostSettings& out, std::string* problem = nullptr);
