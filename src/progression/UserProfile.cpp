/*
 * Runs the profile window: four tabs for the name and statistics, avatars, borders and daubs,
 * built once and hidden until Open. Open refills the fields and highlights from GameConstan and
 * shows the first tab. A tap on a choice goes to a Change method, which checks the index, stores
 * the choice through GameConstan and redraws the highlight. A locked daub takes a detour through
 * UnlockNewDaub, which charges a gem. Name edits are committed when the text field loses the
 * focus, which Close also brings about.
 */
#include "progression/UserProfile.h"

#include <algorithm>

#include "platform/FrameLoop.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/TextField.h"
#include "settings/SoundManager.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

constexpr float kPageWidth = 1110, kPageHeight = 880;

// In the order of the pages that Build fills: entry i labels the button that shows windows[i].
constexpr std::array<const char*, UserProfile::kTabs> kTabKeys = {
    "UI.Profile.TabProfile", "UI.Profile.TabAvatars", "UI.Profile.TabBorders", "UI.Profile.TabDaubs"};

// Style 0 is free and needs no stored key; another style counts as unlocked when its key holds
// exactly 1.
bool DaubUnlocked(int style) {
    return style == 0 || Platform().prefs->GetInt("DaubUnlocked_" + std::to_string(style)) == 1;
}

// The id goes through BorderIndex before the lookup, so callers can pass the player's stored
// border id as it is. The alpha is fixed at 255.
Color Ring(int border) {
    const ListOfAvatars::Border b = ListOfAvatars::possibleBorders[ListOfAvatars::BorderIndex(border)];
    return {b.r, b.g, b.b, 255};
}

// A grid of square choices under page, child index = choice index.
Element& ChoiceGrid(Element& page, const char* name, int count, int columns, float cell, float gap) {
    // Rounded up so that a partly filled last row gets its height: 13 choices in 6 columns give
    // (13 + 5) / 6 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    // There is one gap fewer than columns. Six cells of 150 with gaps of 24 are 1020 wide, and the
    // holder then starts at (1110 - 1020) / 2 = 45, centred on the page.
    const float width = columns * cell + (columns - 1) * gap;
    Element& holder = page.Add(name, {(kPageWidth - width) / 2, 110, width, rows * cell + (rows - 1) * gap});
    for (int i = 0; i < count; ++i)
        ui::Panel(holder, std::to_string(i),
                  {(i % columns) * (cell + gap), (i / columns) * (cell + gap), cell, cell}, Color{},
                  cell / 5);
    // Callers fetch the cells with Child(i) and Highlight compares the same index, so nothing else
    // may be added to the holder before or between them.
    return holder;
}

}  // namespace

UserProfile::UserProfile(Scene& scene, Element& element) : Behaviour(scene, element) { Build(); }

// Also used by StartupCustomize::FinalName, so both name fields trim alike. Inner spaces stay.
std::string UserProfile::Trimmed(const std::string& typed) {
    std::string name = CleanLine(typed);
    const auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!name.empty() && space(name.back())) name.pop_back();
    // The end was trimmed first; a name of blanks alone is already empty here and this erase does
    // nothing.
    name.erase(name.begin(), std::find_if_not(name.begin(), name.end(), space));
    return name;
}

// An empty result means refused. The length is taken after trimming and in code points, so an
// accented letter stored in two bytes counts once.
std::string UserProfile::AcceptedName(const std::string& typed) {
    std::string name = Trimmed(typed);
    const size_t length = CodePointCount(name);
    return length >= kMinName && length <= kMaxName ? name : std::string();
}

void UserProfile::Build() {
    Element& overlay = element();
    overlay.rect = kFullScreen;
    overlay.SetVisible(false);
    Element& window = ui::ModalPopup(overlay, {210, 60, 1500, 960}, {.shade = ui::kShadeDeep});
    ui::Button(
        window, "closeBut", {1410, -20, 110, 110}, "✕", ui::kPink, [this] { Close(); }, 52);

    Element& menu = window.Add("leftButs", {30, 60, 300, kTabs * 130});
    Element& pages = window.Add("windows", {360, 40, kPageWidth, kPageHeight});
    // Buttons and pages are pushed together, so one index serves both. The pages lie on top of
    // each other until LeftMenuButClicked picks the one to show.
    for (int i = 0; i < kTabs; ++i) {
        leftButs.push_back(&ui::Button(
            menu, std::to_string(i), {0, i * 130.0f, 300, 110}, TextKey{kTabKeys[i]}, ui::kPlate,
            [this, i] { LeftMenuButClicked(i); }, 34));
        windows.push_back(&pages.Add(std::to_string(i), {0, 0, kPageWidth, kPageHeight}));
    }
    // All four must be built before the first Open: Fill and DrawAvatar reach into the holders of
    // the other tabs.
    BuildProfileTab(*windows[0]);
    BuildAvatarsTab(*windows[1]);
    BuildBordersTab(*windows[2]);
    BuildDaubsTab(*windows[3]);
}

void UserProfile::BuildProfileTab(Element& page) {
    Element& ring = page.Add("avatarRing", {40, 30, 260, 260});
    ring.image = "circle";
    avatarVar = &ring.Add("avatarVar", {30, 30, 200, 200});

    Element& field = ui::Panel(page, "mainInputField", {340, 50, 600, 100}, ui::kPlate, 20);
    field.outline = ui::kPanelLine;
    field.outlineWidth = 3;
    field.fontSize = 44;
    field.interactable = false;  // read-only until the edit button
    mainInputField = &scene().Spawn<TextField>(field);
    mainInputField->maxLength = kMaxName + 10;  // room for spaces that the trim takes away
    // nameError is created further down. The lambda reads the member when it runs, so the field's
    // value must not change before that.
    mainInputField->onValueChanged = [this](const std::string&) { nameError->SetVisible(false); };
    // The one route by which an edited name is stored; there is no separate confirm button.
    mainInputField->onFocusLost = [this](const std::string&) { CommitName(); };
    editNameBut = &ui::Button(
        page, "editNameBut", {960, 50, 100, 100}, "", ui::kPink, [this] { EditNameBut(); }, 40);
    ui::Icon(*editNameBut, "icon", {20, 20, 60, 60}, "emoji:✏️");
    nameError = &ui::Hidden(
        ui::Label(page, "nameError", {340, 156, 720, 40},
                  TextKey{"UI.Profile.NameRule", {std::to_string(kMinName), std::to_string(kMaxName)}}, 26,
                  Color{255, 130, 130, 255}, true, Align::Left));

    Element& badge = page.Add("lvlBadge", {340, 200, 100, 96});
    badge.image = "star";
    badge.tint = ui::kGold;
    lvlTxt = &ui::Label(badge, "lvlTxt", {0, 6, 100, 90}, "", 34, ui::kInkOnGold, true);
    Element& track = ui::Panel(page, "xpTrack", {460, 226, 600, 48}, ui::kTrack, 24);
    xpBar = &ui::Panel(track, "xpBar", {0, 0, 600, 48}, ui::kXpGreen, 24);
    xpTxt = &ui::Label(track, "xpTxt", {0, 0, 600, 48}, "", 28, ui::kWhite, true);

    const struct {
        const char* name;
        const char* icon;
        const char* key;
    } tiles[] = {{"totalBingos", "emoji:🎉", "UI.Profile.Bingos"},
                 {"totalStars", "emoji:⭐", "UI.Profile.Stars"},
                 {"totalTickets", "emoji:🃏", "UI.Profile.Cards"},
                 {"achievements", "emoji:🏆", "UI.Profile.Achievements"},
                 {"startDate", "emoji:📅", "UI.Profile.StartDate"}};
    // Three tiles to a row: the last one, i = 4, sits at x = 40 + 350 = 390, y = 340 + 250 = 590.
    for (int i = 0; i < 5; ++i) {
        const float x = 40 + (i % 3) * 350.0f, y = 340 + (i / 3) * 250.0f;
        Element& tile = ui::Panel(page, tiles[i].name, {x, y, 330, 230}, ui::kPlate, 30);
        ui::Icon(tile, "icon", {125, 16, 80, 80}, tiles[i].icon);
        // The index ties each tile to the value that Fill writes into totals[i]; reordering the
        // tiles means reordering those lines too.
        totals[i] = &ui::Label(tile, "value", {0, 100, 330, 64}, "", 48, ui::kGold, true);
        ui::Label(tile, "label", {10, 166, 310, 50}, TextKey{tiles[i].key}, 28, ui::kMuted);
    }
}

void UserProfile::BuildAvatarsTab(Element& page) {
    ui::Label(page, "title", {0, 20, kPageWidth, 70}, TextKey{"UI.Profile.ChooseAvatar"}, 44, ui::kGold,
              true);
    avatarsHolder = &ChoiceGrid(page, "avatarsHolder",
                                static_cast<int>(ListOfAvatars::possibleAvatars.size()), 6, 150, 24);
    for (int i = 0; i < static_cast<int>(ListOfAvatars::possibleAvatars.size()); ++i) {
        Element& choice = *avatarsHolder->Child(i);
        ui::Icon(choice, "icon", {20, 20, 110, 110}, std::string(ListOfAvatars::possibleAvatars[i]));
        choice.onClick = [this, i] { ChangeProfilePicture(i); };
    }
}

void UserProfile::BuildBordersTab(Element& page) {
    ui::Label(page, "title", {0, 20, kPageWidth, 70}, TextKey{"UI.Profile.ChooseBorder"}, 44, ui::kGold,
              true);
    bordersHolder = &ChoiceGrid(page, "bordersHolder",
                                static_cast<int>(ListOfAvatars::possibleBorders.size()), 4, 200, 40);
    for (int i = 0; i < static_cast<int>(ListOfAvatars::possibleBorders.size()); ++i) {
        Element& choice = *bordersHolder->Child(i);
        // DrawAvatar finds the face by the path "ring/avatar", so these two names must stay. The
        // face has no image until then.
        Element& ring = choice.Add("ring", {20, 20, 160, 160});
        ring.image = "circle";
        ring.tint = Ring(i);
        ring.Add("avatar", {24, 24, 112, 112});
        choice.onClick = [this, i] { ChangePictureBorder(i); };
    }
}

void UserProfile::BuildDaubsTab(Element& page) {
    ui::Label(page, "title", {0, 20, kPageWidth, 70}, TextKey{"UI.Profile.ChooseDaub"}, 44, ui::kGold, true);
    daubsHolder =
        &ChoiceGrid(page, "daubsHolder", static_cast<int>(ListOfAvatars::possibleDaubs.size()), 4, 200, 40);
    for (int i = 0; i < static_cast<int>(ListOfAvatars::possibleDaubs.size()); ++i) {
        Element& choice = *daubsHolder->Child(i);
        // The style as it lands on a card's cell.
        Element& cell = ui::Panel(choice, "cell", {30, 30, 140, 140}, ui::kWhite, 24);
        // Just a sample number for the cell: style 0 shows 7, style 1 shows 12, style 2 shows 17.
        ui::Label(cell, "number", {0, 0, 140, 140}, std::to_string(7 + 5 * i), 56, ui::kInk, true);
        ui::Icon(cell, "daub", {10, 10, 120, 120}, std::string(ListOfAvatars::possibleDaubs[i]));
        Element* lock = nullptr;
        if (i > 0) {
            lock = &ui::Panel(choice, "lock", {0, 0, 200, 200}, Color{10, 6, 24, 150}, 40);
            ui::Icon(*lock, "icon", {120, 10, 70, 70}, "emoji:🔒");
            Element& price = ui::Panel(*lock, "price", {40, 140, 120, 50}, ui::kPlate, 25);
            ui::Icon(price, "gem", {10, 5, 40, 40}, "emoji:💎");
            // The price is a fixed text; it has to agree with the one gem that UnlockNewDaub
            // checks for and takes.
            ui::Label(price, "amount", {54, 0, 56, 50}, "1", 32, ui::kWhite, true, Align::Left);
        }
        // Pushed for style 0 as well, as a null pointer, so that the index in lockedDaubs stays
        // the style number.
        lockedDaubs.push_back(lock);
        // Locked and unlocked styles share this handler; ChangeDaub decides between choosing and
        // buying.
        choice.onClick = [this, i] { ChangeDaub(i); };
    }
    gemsNeeded = &ui::Hidden(ui::Label(page, "gemsNeeded", {0, 820, kPageWidth, 50},
                                       TextKey{"UI.Profile.GemNeeded"}, 32, Color{255, 130, 130, 255}, true));
}

// Filled while still hidden, so the window appears with current values and on the first tab,
// whichever tab was open last.
void UserProfile::Open() {
    SoundManager::Instance().SoundButtonClick();
    Fill();
    LeftMenuButClicked(0);
    element().SetVisible(true);
}

// Resets what an earlier visit may have left behind, then copies the player's state into all the
// tabs. It does not follow later changes; the Change methods update their own part.
void UserProfile::Fill() {
    mainInputField->SetValue(GameConstan::username);
    mainInputField->element().interactable = false;
    // A name refused while closing leaves this message switched on, so it is cleared for the next
    // opening.
    nameError->SetVisible(false);
    gemsNeeded->SetVisible(false);
    // The id is put through AvatarIndex and written back because the avatar highlight below
    // compares it directly with the child index.
    GameConstan::avatarId = ListOfAvatars::AvatarIndex(GameConstan::avatarId);
    DrawAvatar();

    const int xp = GameConstan::GetCurrent_XP();
    // The upper limit of kXpEntries - 2 keeps level + 1 inside the XP table. A player at the top
    // of the table is therefore shown one level lower here, against the last threshold.
    const int level = std::clamp(GameConstan::currentLvl, 0, kXpEntries - 2);
    const float next = GameConstan::XP[level + 1];
    xpTxt->text = std::to_string(xp) + " / " + std::to_string(static_cast<int>(next));
    lvlTxt->text = std::to_string(level);
    // Total experience against the next threshold, as in the top bar: 300 of 400 fills three
    // quarters. The checks for zero avoid a division by it.
    xpBar->fillAmount = xp <= 0 || next <= 0 ? 0.0f : std::min(1.0f, static_cast<float>(xp) / next);

    totals[0]->text = std::to_string(GameConstan::totalBingos);
    totals[1]->text = std::to_string(GameConstan::totalStars);
    totals[2]->text = std::to_string(GameConstan::totalTickets);
    totals[3]->text = std::to_string(GameConstan::achieveNr);
    totals[4]->text = Platform().prefs->GetString("StartDate");

    Highlight(*daubsHolder, ListOfAvatars::DaubIndex(GameConstan::daubId), colorSelected, colorUnselected);
    Highlight(*avatarsHolder, GameConstan::avatarId, colorSelected, colorUnselected);
    Highlight(*bordersHolder, ListOfAvatars::BorderIndex(GameConstan::avatarBorderId), colorSelected,
              colorUnselected);
    RefreshUnlockedDaubs();
}

// Needs the borders tab to be built, since it also refreshes the faces there. The ring is reached
// as the parent of avatarVar.
void UserProfile::DrawAvatar() {
    const std::string face(ListOfAvatars::possibleAvatars[ListOfAvatars::AvatarIndex(GameConstan::avatarId)]);
    avatarVar->image = face;
    avatarVar->Parent()->tint = Ring(GameConstan::avatarBorderId);
    // The border choices show the player's own face inside each ring.
    for (const auto& choice : bordersHolder->Children()) choice->Find("ring/avatar")->image = face;
}

// Repaints all the children, so the former choice loses its colour without being remembered. An
// index outside the holder leaves none selected.
void UserProfile::Highlight(Element& holder, int chosen, Color selected, Color unselected) {
    for (size_t i = 0; i < holder.Children().size(); ++i)
        holder.Children()[i]->fill = static_cast<int>(i) == chosen ? selected : unselected;
}

// An index out of range changes nothing, so the current tab stays open.
void UserProfile::LeftMenuButClicked(int nr) {
    if (nr < 0 || nr >= kTabs) return;
    for (int i = 0; i < kTabs; ++i) {
        windows[i]->SetVisible(i == nr);
        leftButs[i]->fill = i == nr ? ui::kGold : ui::kPlate;
        leftButs[i]->textColor = i == nr ? ui::kInkOnGold : ui::kWhite;
    }
    if (nr == 0) DrawAvatar();
}

void UserProfile::EditNameBut() {
    SoundManager::Instance().SoundButtonClick();
    // The field is opened to input before it is given the focus; losing the focus again runs
    // CommitName, which locks it.
    mainInputField->element().interactable = true;
    mainInputField->Focus();
}

// Runs on each loss of focus and locks the field first, so another edit needs the edit button
// whether the name is accepted or not.
void UserProfile::CommitName() {
    mainInputField->element().interactable = false;
    const std::string name = AcceptedName(mainInputField->Value());
    if (name.empty()) {
        // Refused: the stored name stays, and the rule says why.
        nameError->SetVisible(true);
        mainInputField->SetValue(GameConstan::username);
        return;
    }
    // Puts the trimmed form into the field, so the player sees the name as it is stored.
    mainInputField->SetValue(name);
    // Skipped when the name is the same, so leaving the field without a change does not store it
    // again.
    if (name != GameConstan::username) GameConstan::SetUsername(name);
    // Topbar sets the hook to null when it is disabled, hence the test before the call.
    if (auto reload = GameConstan::hooks.topbarReload) reload();
}

void UserProfile::Close() {
    // Letting go of the focus commits a name being edited.
    scene().Loop().Focus(nullptr);
    element().SetVisible(false);
    SoundManager::Instance().SoundButtonClosed();
}

// A tap on a locked style becomes an attempt to buy it, and the current daub stays if there is no
// gem.
void UserProfile::ChangeDaub(int value) {
    if (value < 0 || value >= static_cast<int>(ListOfAvatars::possibleDaubs.size())) return;
    if (!DaubUnlocked(value)) {
        UnlockNewDaub(value);
        return;
    }
    GameConstan::ChangeDaub(value);
    Highlight(*daubsHolder, value, colorSelected, colorUnselected);
    SoundManager::Instance().SoundButtonClick();
}

// Expects a valid, still locked style: ChangeDaub has checked both, and nothing here stops a
// second charge for a style already owned.
void UserProfile::UnlockNewDaub(int value) {
    if (GameConstan::GetGem() < 1) {
        // The message stays until a purchase succeeds or Fill runs at the next opening.
        gemsNeeded->SetVisible(true);
        return;
    }
    GameConstan::AddGem(-1);
    GameConstan::UnlockDaub(value);
    gemsNeeded->SetVisible(false);
    Highlight(*daubsHolder, value, colorSelected, colorUnselected);
    // Reads the unlock state again from the preferences, so it has to follow UnlockDaub for the
    // lock to disappear.
    RefreshUnlockedDaubs();
    SoundManager::Instance().Sound_CollectGem();
}

// Starts at 1 because entry 0 is the null pointer of the free style.
void UserProfile::RefreshUnlockedDaubs() {
    for (size_t style = 1; style < lockedDaubs.size(); ++style)
        lockedDaubs[style]->SetVisible(!DaubUnlocked(static_cast<int>(style)));
}

void UserProfile::ChangeProfilePicture(int value) {
    if (value < 0 || value >= static_cast<int>(ListOfAvatars::possibleAvatars.size())) return;
    GameConstan::SetAvatar(value);
    Highlight(*avatarsHolder, value, colorSelected, colorUnselected);
    // Must follow SetAvatar, as DrawAvatar takes the face from GameConstan. It updates the profile
    // tab and the faces inside the border choices.
    DrawAvatar();
    SoundManager::Instance().SoundButtonClick();
}

void UserProfile::ChangePictureBorder(int value) {
    if (value < 0 || value >= static_cast<int>(ListOfAvatars::possibleBorders.size())) return;
    GameConstan::SetAvatarBorder(value);
    Highlight(*bordersHolder, value, colorSelected, colorUnselected);
    DrawAvatar();
    // Comes after SetAvatarBorder, because the top bar takes its ring's tint from the stored
    // border id.
    if (auto reload = GameConstan::hooks.topbarReload) reload();
    SoundManager::Instance().SoundButtonClick();
}

}  // namespace dab
