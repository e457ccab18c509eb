/*
 * Runs a scripted menu: runSteps writes the menu text and the pictures to the test folder, hooks
 * the menu's updates so that each one calls the next closure, and ends the menu when the closures
 * run out. The files have to be written before run starts, since the menu is built from them. The
 * fixture's calls list links the two methods: once the run is over, notifies picks the event
 * values out of it in the order they came.
 */
#include "menus/Shellui/tests/items_fixture.h"

namespace shelluitest {

// The MenuItem numbers are the ids the tests use and must stay in step with ItemId, where kButton
// is 1 and kDisabled is 13; items 14 and 15 have no name there. Tests also rely on the positions
// and sizes, for example the slider's 20,80 and width of 100, so moving an item means changing the
// mouse points that aim at it.
const char* const kItemMenus = R"(
[Items]
BackgroundImage=Back.bmp
HotSpotImage=ItemSpots
MenuCodeDLL=Probemenucode.so
MenuItem001=IButton
MenuItem002=ITextButton
MenuItem003=IText
MenuItem004=IImage
MenuItem005=IAnimation
MenuItem006=INoise
MenuItem007=ISub
MenuItem008=IEdit
MenuItem009=IList
MenuItem010=ISlider
MenuItem011=IArea
MenuItem012=ITextList
MenuItem013=IDisabled
MenuItem014=IUnknown
MenuItem015=IAfterUnknown

[Label]
TextFontName=Arial
TextSize=12
ForegroundColor=200,200,200
TransparentBackground=TRUE

[HelpStyle]
Position=10,225
TextFontName=Arial
TextSize=10
ForegroundColor=255,255,0
TransparentBackground=TRUE

[InfoStyle]
Position=160,225
TextFontName=Arial
TextSize=10
ForegroundColor=0,255,255
TransparentBackground=TRUE

[Buttons]
SelectedColor=255,0,0
MouseOverColor=0,255,0
MouseDownColor=0,0,255
DisabledColor=90,90,90

[AnimNormal]
AnimationFilename=Norm.bmp
NumFrames=1
[AnimOver]
AnimationFilename=Over.bmp
NumFrames=1
[AnimDown]
AnimationFilename=Down.bmp
NumFrames=1

[IButton]
MenuItemType=HOTSPOT
Position=10,10
Width=60
Height=20
ButtonSetting=Buttons
TextSetting=Label
TextStringID=TXT_ITEM_LABEL
TextPosition=14,12
GenerateEventMessage=TRUE
NormalAnimation=AnimNormal
MouseOverAnimation=AnimOver
MouseDownAnimation=AnimDown
HelpTextSetting=HelpStyle
HelpTextStringID=TXT_ITEM_HELP
InfoTextSetting=InfoStyle
InfoTextStringID=TXT_ITEM_INFO
SelectionSound=Click.wav

[ITextButton]
MenuItemType=TEXTBUTTON
ButtonSetting=Buttons
TextSetting=Label
TextStringID=TXT_ITEM_LABEL
TextPosition=100,10
DestinationMenu=Page
HelpTextSetting=HelpStyle
HelpTextStringID=TXT_ITEM_HELP

[IText]
MenuItemType=TEXT
TextSetting=Label
TextStringID=TXT_ITEM_LABEL
TextPosition=200,10

[IImage]
MenuItemType=IMAGE
ImageFilename=Pic.bmp
DisabledImageFilename=PicOff.bmp
Position=260,10

[IAnimation]
MenuItemType=ANIMATION
Animation=AnimNormal
StartTime=100
StopTime=300
RepeatInterval=200

[INoise]
MenuItemType=AMBIENTNOISE
BackgroundLoop=Loop.wav
StartTime=0.1
RepeatInterval=0.2
SoundName[001]=Wind.wav
SoundName[002]=Gull.wav

[ISub]
MenuItemType=SUBMENU
Position=220,190
Width=100
Height=30
MenuItem001=ISubButton
[ISubButton]
MenuItemType=HOTSPOT
Position=5,5
Width=40
Height=20

[EditStyle]
TextSetting=Label
SelectedColor=255,255,255
MouseOverColor=0,255,0
InvertedColor=0,0,0
CursorColor=255,255,0
RepeatDelay=100
RepeatRate=50
[IEdit]
MenuItemType=EDIT
Position=10,40
Width=120
Height=18
EditFieldSetting=EditStyle
StickySelection=TRUE
TabSelectable=TRUE
GenerateEventMessage=TRUE
DefaultTextStringID=TXT_ITEM_NAME

[ArrowDown]
AnimationFilename=Arrow.bmp
NumFrames=1
[ListStyle]
TextSetting=Label
SelectedColor=255,255,255
MouseOverColor=0,255,0
InvertedColor=0,0,0
DownArrowAnimation=ArrowDown
HasScrollBar=TRUE
ScrollBarColor=200,200,200
ScrollBarBackgroundColor=40,40,40
ScrollBarWidth=10
[IList]
MenuItemType=LIST
Position=150,40
Width=100
Height=18
ListFieldSetting=ListStyle
StickySelection=TRUE
TabSelectable=TRUE
GenerateEventMessage=TRUE
DropDownListSize=3

[SliderStyle]
BackgroundImage=Track.bmp
FillImage=Fill.bmp
KnobNormal=Knob.bmp
KnobOver=KnobOver.bmp
KnobDown=KnobDown.bmp
NumStops=11
[ISlider]
MenuItemType=SLIDER
Position=20,80
Width=100
Height=10
SliderSetting=SliderStyle
GenerateEventMessage=TRUE
MinValue=0
MaxValue=10

[Bar]
HasScrollBar=TRUE
ScrollBarColor=220,220,220
ScrollBarBackgroundColor=30,30,30
ScrollBarWidth=8
MouseWheelStep=10
[IArea]
MenuItemType=TEXTAREA
Position=10,110
Width=140
Height=60
TextSetting=Label
ScrollBarSetting=Bar

[ITextList]
MenuItemType=TEXTLIST
Position=170,110
Width=140
Height=60
TextSetting=Label
ColumnOffset[01]=2
ColumnOffset[02]=80
WidthLimit[02]=50
SelectedColor=255,0,0
MouseOverColor=0,255,0
MouseDownColor=0,0,255
DisabledColor=90,90,90
StickySelection=TRUE
GenerateEventMessage=TRUE
ScrollBarSetting=Bar
InfoTextSetting=InfoStyle
InfoTextStringID=TXT_ITEM_INFO

[IDisabled]
MenuItemType=HOTSPOT
Position=10,180
Width=40
Height=15
Enabled=FALSE
DisabledInfoTextSetting=InfoStyle
DisabledInfoTextStringID=TXT_ITEM_DISABLED

[IUnknown]
MenuItemType=BUTTON
[IAfterUnknown]
MenuItemType=HOTSPOT
)";

// The steps are used by reference while run is going on, so they may freely fill the caller's
// local variables, which are complete when this returns.
int ItemsTest::runSteps(const std::vector<std::function<void()>>& steps, const std::string& extra,
                        const char* menu) {
    // extra comes last, so its menus can use the styles above, as "Edits" does with EditStyle. The
    // line break keeps its first section header on a line of its own.
    writeMenus(std::string(kItemMenus) + "\n" + extra);
    // Plain squares, each of a different colour, so that a picture of the screen shows which state
    // of an item was drawn.
    const std::pair<const char*, uint32_t> pictures[] = {
        {"Norm.bmp", 0x404040},     {"Over.bmp", 0x00A000},     {"Down.bmp", 0x0000A0},
        {"Pic.bmp", 0x806020},      {"PicOff.bmp", 0x303030},   {"Arrow.bmp", 0xC0C0C0},
        {"KnobOver.bmp", 0x00C000}, {"KnobDown.bmp", 0x0000C0},
    };
    for (const auto& [name, colour] : pictures) dir.write(name, bmp24(16, 16, colour));
    // The disabled item (13) is found only through the hot-spot image, below its rectangle.
    dir.write("ItemSpots.bmp",
              bmp8(kWidth, kHeight, [](int x, int y) { return x < 60 && y > 200 && y < 215 ? 13 : 0; }));
    // The knob's width matters to the tests: half of it, 5, is how far the knob reaches beyond
    // either end of the track.
    dir.write("Knob.bmp", bmp24(10, 16, 0xE0E0E0));
    // Track and fill are exactly as large as ISlider, 100 by 10.
    dir.write("Track.bmp", bmp24(100, 10, 0x202060));
    dir.write("Fill.bmp", bmp24(100, 10, 0x4040C0));
    const std::string name = menu;
    onUpdate = [&, name](const std::string& m, int update, std::vector<MenuMessage>& posts) {
        // Updates of other menus are passed over, so only the menu under test moves the script on.
        // Leaving out updates below 2 also keeps the subtraction from going negative before the
        // cast to an unsigned type.
        if (m != name || update < 2) return;
        // With three steps, updates 2, 3 and 4 call steps 0, 1 and 2, and update 5 posts the exit.
        const size_t step = static_cast<size_t>(update - 2);
        // The exit is posted at the one update where step equals the size; should more updates
        // follow, they do nothing. A step that injects input therefore needs empty steps after it,
        // or the menu ends before the input has taken effect.
        if (step < steps.size())
            steps[step]();
        else if (step == steps.size())
            posts.push_back(MenuMessage{MENU_EXIT, 2});
    };
    return run(menu);
}

std::vector<int> ItemsTest::notifies(const std::string& menu) const {
    std::vector<int> out;
    // The menu's name is part of the prefix, so events of other menus are left out. For "Items
    // notify 8" the prefix ends after the space and the rest, "8", becomes the number.
    const std::string prefix = menu + " notify ";
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for the prefix. Repeated values are kept, so the tests can count events as well as
    // order them.
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(std::stoi(c.substr(prefix.size())));
    return out;
}

}  // namespace shelluitest
