// The sound page: three volume sliders (sound and music applied at once), channels, stereo and
// subtitles, section [SoundOptions].
#include "menus/Setuppage/setup_pages.h"
#include "support/ini_file.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/txt.h"

namespace {

// Holds the sound settings in members between Attach, which reads them from the options, and
// Detach, which writes them back. In between, Show copies the members into the menu items and Hide
// copies the items into the members. Notify does the same for the sound and music sliders while
// they move and passes the new level on to the sound service.
constexpr const char* kSoundSection = "SoundOptions";
enum SoundItem {
    kSoundItem = 1,
    kSpeechItem = 2,
    kMusicItem = 3,
    kChannelsItem = 4,
    kStereoItem = 5,
    kSubtitlesItem = 6
};
constexpr const char* kChannelTexts[] = {"TXT_MENU_8_CHANNELS", "TXT_MENU_16_CHANNELS",
                                         "TXT_MENU_24_CHANNELS", "TXT_MENU_32_CHANNELS"};
constexpr const char* kStereoTexts[] = {"TXT_MENU_NORMAL_STEREO", "TXT_MENU_REVERSE_STEREO"};

// Turns a channel count into its list position: 24 gives 24 / 8 - 1 = 2. A count the list does not
// offer, such as 12, gives position 0.
int32_t channelPosition(int32_t channels) {
    return channels == 8 || channels == 16 || channels == 24 || channels == 32 ? channels / 8 - 1 : 0;
}
// The inverse of channelPosition: position 2 gives 24. A position outside 0 to 3, such as -1 for
// no selection, gives 8.
int32_t channelCount(int32_t position) { return position >= 0 && position <= 3 ? (position + 1) * 8 : 8; }

// A slider the menu does not have leaves the caller's value as it was.
int32_t sliderValue(MenuSlider* slider, int32_t fallback) {
    return slider != nullptr ? slider->GetValue() : fallback;
}

}  // namespace

void SoundPage::Attach(MnuInterface* menus, int itemId) {
    ScreenPage::Attach(menus, itemId);
    fillList(pageList(*this, kChannelsItem), s.txt, kSetupTextFile, kChannelTexts, 4);
    fillList(pageList(*this, kStereoItem), s.txt, kSetupTextFile, kStereoTexts, 2);
    if (MenuList* subtitles = pageList(*this, kSubtitlesItem)) {
        subtitles->Clear();
        subtitles->AddString(setupText(s, s.onText));
        subtitles->AddString(setupText(s, s.offText));
    }
    IniFile* o = s.options;
    soundVolume = o != nullptr ? o->iniGetInt(kSoundSection, "SoundVolume", 0) : 0;
    speechVolume = o != nullptr ? o->iniGetInt(kSoundSection, "SpeechVolume", 0) : 0;
    musicVolume = o != nullptr ? o->iniGetInt(kSoundSection, "MusicVolume", 0) : 0;
    // The trip through the list position replaces a count that is not offered: 12 becomes position
    // 0 and then 8, which Detach later stores.
    numChannels =
        channelCount(channelPosition(o != nullptr ? o->iniGetInt(kSoundSection, "NumChannels", 0) : 0));
    reverseStereo = o != nullptr ? o->iniGetInt(kSoundSection, "ReverseStereo", 0) : 0;
    speechSubtitles = o != nullptr ? o->iniGetInt(kSoundSection, "SpeechSubtitles", 0) : 0;
}

// Saves the members, not the menu items, so changes to the lists or the speech slider count only
// once Hide has run.
void SoundPage::Detach() {
    IniFile* o = s.options;
    if (o == nullptr) return;
    o->iniSetInt(kSoundSection, "SoundVolume", soundVolume);
    o->iniSetInt(kSoundSection, "SpeechVolume", speechVolume);
    o->iniSetInt(kSoundSection, "MusicVolume", musicVolume);
    o->iniSetInt(kSoundSection, "NumChannels", numChannels);
    o->iniSetInt(kSoundSection, "ReverseStereo", reverseStereo);
    o->iniSetInt(kSoundSection, "SpeechSubtitles", speechSubtitles);
}

void SoundPage::Show() {
    ScreenPage::Show();
    if (MenuSlider* slider = pageSlider(*this, kSoundItem)) slider->SetValue(soundVolume);
    if (MenuSlider* slider = pageSlider(*this, kSpeechItem)) slider->SetValue(speechVolume);
    if (MenuSlider* slider = pageSlider(*this, kMusicItem)) slider->SetValue(musicVolume);
    if (MenuList* l = pageList(*this, kChannelsItem)) l->SetSelection(channelPosition(numChannels));
    if (MenuList* l = pageList(*this, kStereoItem)) l->SetSelection(reverseStereo);
    // Position 0 is the ON text: the stored flag inverted.
    if (MenuList* l = pageList(*this, kSubtitlesItem)) l->SetSelection(speechSubtitles ? 0 : 1);
}

void SoundPage::Hide() {
    soundVolume = sliderValue(pageSlider(*this, kSoundItem), soundVolume);
    speechVolume = sliderValue(pageSlider(*this, kSpeechItem), speechVolume);
    musicVolume = sliderValue(pageSlider(*this, kMusicItem), musicVolume);
    // The fallback is the position of the present count, so a missing list changes nothing.
    numChannels = channelCount(listSelection(pageList(*this, kChannelsItem), channelPosition(numChannels)));
    reverseStereo = listSelection(pageList(*this, kStereoItem), reverseStereo);
    // Position 0 is ON, so the comparison turns the position back into the flag. The fallback is
    // inverted the same way: flag 1 gives 0, which gives 1 again.
    speechSubtitles = listSelection(pageList(*this, kSubtitlesItem), speechSubtitles ? 0 : 1) == 0 ? 1 : 0;
    ScreenPage::Hide();
}

// Other items need no action here, and Hide collects their values.
void SoundPage::Notify(int value) {
    if (value == kSoundItem) {
        soundVolume = sliderValue(pageSlider(*this, kSoundItem), soundVolume);
        if (s.snd != nullptr) s.snd->sndSetMasterVolumeLevel(soundVolume);
    } else if (value == kMusicItem) {
        musicVolume = sliderValue(pageSlider(*this, kMusicItem), musicVolume);
        if (s.snd != nullptr) s.snd->sndSetStreamVolumeLevel(musicVolume);
    }
}
