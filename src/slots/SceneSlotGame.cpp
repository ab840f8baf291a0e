/*
 * Runs the slot machine's game screen. The constructor builds the whole element tree and hooks
 * four callbacks into Slot, which holds the state of the spin. Buttons and keys pass requests to
 * Slot; Update advances it and then redraws the reels and the winning line from its state, so the
 * drawing code keeps no copy of its own. A successful spin disables the buttons, splashes report
 * back to Slot when their time is up, and OnSplashEnd enables the buttons again unless free spins
 * remain.
 */
#include "slots/SceneSlotGame.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/FrameLoop.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "settings/SoundManager.h"
#include "shell/Ui.h"
#include "slots/SlotPopup.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

// The reels' frame in design units: five cells of SymbolSize with MarginSize between them.
constexpr float kSymbolSize = 160, kCell = 185;
// kCell is a float, so the halving doesn't truncate: five reels give 960 - 462.5 = 497.5. The
// width counts the margin after the last reel too.
constexpr float kReelsX = 960 - kCell * kSlotReels / 2, kReelsY = 205;
constexpr float kReelsCentreY = kReelsY + kCell * kSlotRows / 2;
constexpr float kMarkerW = 46, kMarkerH = 30;
constexpr int kDotsPerSegment = 16;
constexpr float kDot = 12;
constexpr Color kGrey{128, 128, 128, 255};
constexpr Color kButton{200, 60, 160, 255};
constexpr int kSymbolsPerPage = 6;

// Where the marker at place k of the shuffled order stands (its centre), left of the reels for
// the first half and right for the rest, in two staggered columns.
Vec2 MarkerPlace(int k, int lines) {
    // With 20 lines, k 0 to 9 go left and 10 to 19 right; an odd count puts the extra marker on
    // the right. y grows downwards, so place 0 is the lowest, 35 * 5 = 175 below the reels'
    // centre, and place 9 is 140 above it. Odd and even k differ by 26 in x, which makes the two
    // columns.
    const int half = lines / 2;
    const bool left = k < half;
    const int place = left ? k : k - half;
    const float edge = kCell * kSlotReels / 2 + 40;
    const float x = left ? 960 - edge - (k % 2 ? 0 : 26) : 960 + edge + (k % 2 ? 26 : 0);
    const float y = kReelsCentreY + 35.0f * (lines / 4) - 35.0f * place;
    return {x, y};
}

}  // namespace

SceneSlotGame* SceneSlotGame::instance = nullptr;

SceneSlotGame::SceneSlotGame(Scene& scene, Element& root, const SlotMachine& machine,
                             const std::string& music)
    : Behaviour(scene, root), Slot(machine), audio_(music) {
    // Build comes before the callbacks are set because their handlers write to the elements it
    // creates.
    wantsUpdate = true;
    Build(root);
    Slot.ReelStopCallback = [this](int reel) { OnReelStop(reel); };
    Slot.SpinEndCallback = [this] { OnSpinEnd(); };
    Slot.SplashShowCallback = [this](SplashType type) { OnSplashShow(type); };
    Slot.SplashEndCallback = [this] { OnSplashEnd(); };
}

SceneSlotGame::~SceneSlotGame() {
    // Start registers the scene, so another one may have taken the pointer by now; clearing it
    // only when it is still this one leaves that registration intact.
    if (instance == this) instance = nullptr;
}

// The order of the calls is the stacking order: reels, bars, markers, splash, then the double game
// and the popups on top. Moving a call changes what covers what.
void SceneSlotGame::Build(Element& root) {
    root.fill = Color{30, 14, 60, 255};
    root.image = "gradient";
    root.tint = Color{110, 50, 170, 255};
    FreeSpinBackground = &ui::Hidden(root.Add("FreeSpinBackground", {0, 0, 1920, 1080}));
    FreeSpinBackground->fill = Color{255, 190, 40, 70};
    BuildReels(root);
    // The bars are drawn over the reels, so the cells running past the frame disappear under them.
    Element& top = ui::Panel(root, "topBar", {0, 0, 1920, kReelsY - 20}, Color{22, 10, 46, 255}, 0);
    btnMenu = &ui::Button(
        top, "btnMenu", {30, 40, 200, 96}, TextKey{"UI.Slots.Menu"}, kButton, [this] { OnButtonOption(); },
        40);
    btnPayTable = &ui::Button(
        top, "btnPayTable", {250, 40, 200, 96}, TextKey{"UI.Slots.Pays"}, kButton,
        [this] { OnButtonPayTable(); }, 40);
    ui::Label(top, "title", {560, 40, 800, 100}, Slot.machine.name, 64, ui::kGold, true);
    ui::Icon(top, "coinIcon", {1440, 52, 72, 72}, "emoji:🪙");
    textGold = &ui::Label(top, "textGold", {1520, 48, 370, 80}, "", 52, ui::kWhite, true, Align::Left);
    BuildMarkers(root);
    BuildBottomBar(root);
    BuildSplash(root);
    double_ = std::make_unique<UIDoubleGame>(scene(), root, audio_,
                                             [this](double delta) { OnDoubleGameEnd(delta); });
    BuildPayTable(root);
    BuildOption(root);
}

void SceneSlotGame::BuildReels(Element& root) {
    Element& frame = ui::Panel(root, "Reels",
                               {kReelsX - 20, kReelsY - 20, kCell * kSlotReels + 15, kCell * kSlotRows + 15},
                               Color{250, 244, 255, 255}, 28);
    frame.outline = ui::kGold;
    frame.outlineWidth = 8;
    for (int r = 0; r < kSlotReels; ++r) {
        Element& reel = frame.Add(std::to_string(r), {20 + r * kCell, 20, kSymbolSize, kCell * kSlotRows});
        // The cells are created at y 0 without an image; DrawReels gives them both from the reel's
        // state. The full-column picture is added after them so that it lies above.
        for (int k = 0; k < UISGReel::kCells; ++k)
            cells_[r][k] = &reel.Add(std::to_string(k), {0, 0, kSymbolSize, kSymbolSize});
        fullColumnWild_[r] = &ui::Hidden(reel.Add("SymbolFC", {0, 0, kSymbolSize, kCell * kSlotRows - 25}));
        fullColumnWild_[r]->fill = Color{255, 215, 80, 200};
        fullColumnWild_[r]->cornerRadius = 20;
        // A negative index means the machine has no such symbol, and the picture then stays
        // without an image.
        const int fc = Slot.GetSymbolIdxByType(SymbolType::WildFC);
        if (fc >= 0) fullColumnWild_[r]->image = Slot.machine.Symbols[fc].prfab;
    }
}

void SceneSlotGame::BuildMarkers(Element& root) {
    const int lines = static_cast<int>(Slot.machine.Lines.size());
    Element& layer = root.Add("Markers", {0, 0, 1920, 1080});
    winLine_ = &ui::Hidden(layer.Add("winLine", {0, 0, 1920, 1080}));
    // A winning line runs from its marker through the reels' centres to the far side, which makes
    // kSlotReels + 1 segments: six for five reels, so 96 dots. DrawWinLine addresses them by
    // segment and must use the same count.
    for (int i = 0; i < (kSlotReels + 1) * kDotsPerSegment; ++i) {
        Element& dot = winLine_->Add(std::to_string(i), {0, 0, kDot, kDot});
        dot.cornerRadius = kDot / 2;
    }
    // Places in a shuffled order, drawn from the platform generator.
    std::vector<int> order(static_cast<size_t>(lines));
    std::iota(order.begin(), order.end(), 0);
    Random& random = *Platform().random;
    // A Fisher-Yates shuffle. Draw leaves out its upper bound, so i + 1 lets an entry stay where
    // it is, which an even shuffle needs.
    for (int i = lines - 1; i > 0; --i) std::swap(order[i], order[random.Draw(0, i + 1)]);
    char name[24];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(name, sizeof name, "Marker %02d", i);
        // Only the position comes from the shuffled order. markers_[i] still belongs to pay line
        // i, and UpdateUI and DrawWinLine rely on that.
        const Vec2 at = MarkerPlace(order[i], lines);
        Element& m =
            ui::Panel(layer, name, {at.x - kMarkerW / 2, at.y - kMarkerH / 2, kMarkerW, kMarkerH}, kGrey, 8);
        m.text = std::to_string(i + 1);
        m.fontSize = 22;
        m.bold = true;
        m.onClick = [this, i] {
            audio_.PlayClick();
            Slot.LineSet(i + 1);
            UpdateUI();
        };
        markers_.push_back(&m);
    }
    markerFrame_ = &ui::Hidden(layer.Add("markerFrame", {0, 0, kMarkerW + 10, kMarkerH + 10}));
    markerFrame_->outline = ui::kWhite;
    markerFrame_->outlineWidth = 4;
    markerFrame_->cornerRadius = 10;
}

void SceneSlotGame::BuildBottomBar(Element& root) {
    Element& bar =
        ui::Panel(root, "bottomBar", {0, kReelsY + kCell * kSlotRows, 1920, 1080}, Color{22, 10, 46, 255}, 0);
    textInfo = &ui::Label(bar, "textInfo", {0, 10, 1920, 56}, "", 40, ui::kGold, true);
    btnLines = &ui::Button(
        bar, "btnLines", {60, 90, 230, 96}, TextKey{"UI.Slots.Lines"}, kButton, [this] { OnButtonLines(); },
        40);
    textLine = &ui::Label(bar, "textLine", {60, 190, 230, 60}, "", 44, ui::kWhite, true);
    btnMaxLine = &ui::Button(
        bar, "btnMaxLine", {310, 90, 230, 96}, TextKey{"UI.Slots.MaxLines"}, kButton,
        [this] { OnButtonMaxLine(); }, 36);
    btnBet = &ui::Button(
        bar, "btnBet", {560, 90, 230, 96}, TextKey{"UI.Slots.Bet"}, kButton, [this] { OnButtonBet(); }, 40);
    textBet = &ui::Label(bar, "textBet", {560, 190, 230, 60}, "", 44, ui::kWhite, true);
    ui::Label(bar, "totalBetLabel", {820, 96, 260, 44}, TextKey{"UI.Slots.TotalBet"}, 30, ui::kMuted);
    textTotalBet = &ui::Label(bar, "textTotalBet", {820, 140, 260, 70}, "", 52, ui::kWhite, true);
    ui::Label(bar, "totalWinLabel", {1100, 96, 300, 44}, TextKey{"UI.Slots.Win"}, 30, ui::kMuted);
    textTotalWin = &ui::Label(bar, "textTotalWin", {1100, 140, 300, 70}, "0", 56, ui::kGold, true);
    // The counter writes into this label, so it must be attached before Start calls UpdateUI,
    // which sets its target.
    win_.text = textTotalWin;
    btnDouble = &ui::Hidden(ui::Button(
        bar, "btnDouble", {1420, 90, 200, 96}, TextKey{"UI.Slots.Double"}, ui::kGold,
        [this] { OnButtonDouble(); }, 40));
    btnDouble->textColor = ui::kInkOnGold;
    btnSpin = &ui::Button(
        bar, "btnSpin", {1650, 60, 240, 140}, TextKey{"UI.Slots.Spin"}, ui::kGreen,
        [this] { OnButtonSpin(); }, 60);
    Element& autoSpin = bar.Add("toggleAutoSpin", {1650, 210, 110, 56});
    toggleAutoSpin = &scene().Spawn<Toggle>(autoSpin, false);
    // Switching it on starts no spin here; Update polls the toggle and spins once Slot is ready.
    toggleAutoSpin->onValueChanged = [](bool) { SoundManager::Instance().SoundSpin(); };
    ui::Label(bar, "autoSpinLabel", {1770, 210, 130, 56}, TextKey{"UI.Slots.Auto"}, 34, ui::kWhite, false,
              Align::Left);
}

void SceneSlotGame::BuildSplash(Element& root) {
    splash_ = &ui::Hidden(ui::Panel(root, "splash", {510, 330, 900, 300}, Color{60, 20, 110, 245}, 40));
    splash_->outline = ui::kGold;
    splash_->outlineWidth = 6;
    splashInfo_ = &ui::Label(*splash_, "Info", {0, 50, 900, 110}, "", 84, ui::kGold, true);
    splashInfo2_ = &ui::Label(*splash_, "Info2", {0, 180, 900, 70}, "", 46, ui::kWhite, true);
}

void SceneSlotGame::BuildOption(Element& root) {
    Element& panel = SlotPopup(root, "option", {610, 250, 700, 580}, option_);
    ui::Label(panel, "title", {0, 30, 700, 80}, TextKey{"UI.Slots.Options"}, 56, ui::kGold, true);
    // Builds a labelled switch whose setter is given as a member function pointer. The handler
    // outlives this call, so it copies set; the outer captures by reference serve only while the
    // panel is being built.
    const auto toggle = [&](const char* name, const char* labelKey, float y, bool on,
                            void (TavAudioManager::*set)(bool)) {
        ui::Label(panel, std::string(name) + "Label", {80, y, 360, 70}, TextKey{labelKey}, 44, ui::kWhite,
                  false, Align::Left);
        Toggle& t = scene().Spawn<Toggle>(panel.Add(name, {480, y + 7, 120, 56}), on);
        t.onValueChanged = [this, set](bool isOn) { (audio_.*set)(isOn); };
    };
    toggle("toggleMusic", "UI.Slots.Music", 140, TavSetting::MusicOn(), &TavAudioManager::SetMusicOn);
    toggle("toggleSound", "UI.Slots.Sound", 240, TavSetting::SoundOn(), &TavAudioManager::SetSoundOn);
    ui::Button(
        panel, "btnLobby", {60, 400, 280, 100}, TextKey{"UI.Slots.Lobby"}, kButton, [this] { BackToLobby(); },
        44);
    ui::Button(
        panel, "btnContinue", {360, 400, 280, 100}, TextKey{"UI.Slots.Continue"}, ui::kGreen,
        [this] {
            audio_.PlayClick();
            option_->SetVisible(false);
        },
        44);
}

void SceneSlotGame::BuildPayTable(Element& root) {
    Element& panel = SlotPopup(root, "payTable", {360, 110, 1200, 860}, payTable_);
    ui::Label(panel, "title", {0, 20, 1200, 80}, TextKey{"UI.Slots.PayTable"}, 56, ui::kGold, true);
    payPage_ = &panel.Add("page", {60, 110, 1080, 600});
    // The rows hold text that is already translated, so a change of language has to rebuild the
    // page being shown.
    if (Localization* table = Platform().localization)
        payPageLanguage_ = table->OnLanguageChanged([this] { ShowPayPage(payPageIndex_); });
    ui::Button(
        panel, "btnPrev", {60, 730, 240, 96}, TextKey{"UI.Slots.Previous"}, kButton,
        [this] { ShowPayPage(payPageIndex_ - 1); }, 36);
    ui::Button(
        panel, "btnNext", {900, 730, 240, 96}, TextKey{"UI.Slots.Next"}, kButton,
        [this] { ShowPayPage(payPageIndex_ + 1); }, 36);
    ui::Button(
        panel, "btnClose", {480, 730, 240, 96}, TextKey{"UI.Slots.Close"}, ui::kGreen,
        [this] {
            audio_.PlayClick();
            payTable_->SetVisible(false);
        },
        40);
}

// What k in a row pays, or what the symbol does.
std::string PayText(const Symbol& s) {
    // The wild and bonus symbols return a fixed description; scatter and normal symbols leave the
    // switch and have their rewards listed below.
    switch (s.type) {
        case SymbolType::Wild:
            return Localize("UI.Slots.Pays.Wild");
        case SymbolType::Wild2X:
            return Localize("UI.Slots.Pays.Wild2X");
        case SymbolType::Wild3X:
            return Localize("UI.Slots.Pays.Wild3X");
        case SymbolType::WildFC:
            return Localize("UI.Slots.Pays.WildFC");
        case SymbolType::Bonus:
            return Localize("UI.Slots.Pays.Bonus");
        case SymbolType::Scatter:
        case SymbolType::Normal:
            break;
    }
    std::string text;
    // reward[k - 1] belongs to k matches, and zero entries are skipped. Rewards of 0, 0, 5, 20,
    // 100 list five matches at 100, then four at 20, then three at 5.
    for (int k = kSlotReels; k >= 1; --k) {
        if (s.reward[k - 1] == 0) continue;
        text += (text.empty() ? "" : "   ") +
                Localize(s.type == SymbolType::Scatter ? "UI.Slots.Pays.FreeSpins" : "UI.Slots.Pays.InRow",
                         {std::to_string(k), std::to_string(s.reward[k - 1])});
    }
    return text;
}

void SceneSlotGame::ShowPayPage(int page) {
    const int symbols = static_cast<int>(Slot.machine.Symbols.size());
    // Rounds up, so 13 symbols make (13 + 5) / 6 = 3 pages. The machine must have at least one
    // symbol, or the modulo below would divide by zero.
    const int pages = (symbols + kSymbolsPerPage - 1) / kSymbolsPerPage;
    // % keeps the sign of its left side, hence the added pages: with three, page -1 becomes (-1 +
    // 3) % 3 = 2, the last, and page 3 becomes 0.
    payPageIndex_ = (page % pages + pages) % pages;
    payPage_->RemoveChildren();
    for (int i = 0; i < kSymbolsPerPage; ++i) {
        const int s = payPageIndex_ * kSymbolsPerPage + i;
        if (s >= symbols) break;
        const Symbol& symbol = Slot.machine.Symbols[s];
        ui::Icon(*payPage_, "icon" + std::to_string(i), {0, i * 100.0f, 90, 90}, symbol.prfab);
        ui::Label(*payPage_, "pays" + std::to_string(i), {120, i * 100.0f + 10, 960, 70}, PayText(symbol), 36,
                  ui::kWhite, false, Align::Left);
    }
}

void SceneSlotGame::Start() {
    instance = this;
    // Slot starts first because UpdateUI and DrawReels read its lines, bets and symbols.
    Slot.Start();
    gold_.text = textGold;
    gold_.ChangeTo(GameConstan::GetCoin());
    UpdateUI();
    btnDouble->SetVisible(false);
    SetPlainText(*textInfo, "");
    audio_.MusicPlay();
    // Gives the cells their images and places before the first Update.
    DrawReels();
}

void SceneSlotGame::UpdateUI() {
    textLine->text = std::to_string(Slot.Line);
    textBet->text = TavNumber::Format(Slot.RealBet);
    textTotalBet->text = TavNumber::Format(Slot.TotalBet);
    win_.ChangeTo(Slot.gameResult.GameWin);
    for (size_t i = 0; i < markers_.size(); ++i) {
        // Slot.Line is a count while i starts at 0: a count of 3 colours markers 0 to 2, which are
        // labelled 1 to 3.
        const bool active = static_cast<int>(i) < Slot.Line;
        markers_[i]->fill = active ? Slot.machine.Lines[i].color : kGrey;
        markers_[i]->textColor = active ? ui::kWhite : Color{90, 90, 90, 255};
    }
}

void SceneSlotGame::Update(double dt) {
    // Slot moves first, so the automatic spin and the drawing below work on this frame's state.
    Slot.Update(dt);
    win_.Update(dt);
    gold_.Update(dt);
    const bool popup = option_->Visible() || payTable_->Visible() || double_->Shown();
    // Free spins start by themselves even with the toggle off, since the spin button stays
    // disabled during the run. An open popup holds the next spin back until it closes.
    if (!popup && (toggleAutoSpin->IsOn() || Slot.gameResult.InFreeSpin()) && Slot.Spinable()) OnButtonSpin();
    DrawReels();
    DrawWinLine();
}

void SceneSlotGame::OnKey(std::string_view key) {
    // Keys bypass the buttons' interactable flag, so the checks inside the handlers are what stops
    // a key in the middle of a spin.
    if (key == "Space") OnButtonSpin();
    if (key == "Escape") OnButtonOption();
}

Vec2 SceneSlotGame::CellCentre(int reel, int row) const {
    // Row 0 is the bottom row and y grows downwards, hence the reversed row. DrawReels places its
    // cells by the same rule, and the two must agree for the line to cross the symbols.
    return {kReelsX + reel * kCell + kSymbolSize / 2,
            kReelsY + (kSlotRows - 1 - row) * kCell + kSymbolSize / 2};
}

void SceneSlotGame::DrawReels() {
    const float pulse = Slot.WinPulseScale();
    for (int r = 0; r < kSlotReels; ++r) {
        const UISGReel& reel = Slot.Reels[r];
        // The reel kept spinning in anticipation glows while it is the one landing.
        Element& strip = *cells_[r][0]->Parent();
        strip.fill = reel.anticipating && reel.InSpin && Slot.ActiveReel == r ? Color{255, 200, 40, 150}
                                                                              : Color{0, 0, 0, 0};
        // The column picture waits until the reel has stopped; the single cells then turn
        // transparent but keep being updated.
        const bool fullColumn = reel.bWildFCExist && !reel.InSpin;
        fullColumnWild_[r]->SetVisible(fullColumn);
        for (int k = 0; k < UISGReel::kCells; ++k) {
            Element& cell = *cells_[r][k];
            // At offset 0, cells 0 to kSlotRows - 1 fill the frame from the bottom up, and a
            // higher k lies above it. Those extra cells are left out of the win test below.
            cell.rect.y = (kSlotRows - 1 - k) * kCell + reel.offset;
            cell.image = Slot.machine.Symbols[reel.Symbols[k]].prfab;
            cell.opacity = fullColumn ? 0.f : 1.f;
            const bool inWin = k < kSlotRows && !reel.InSpin && Slot.CellInShownWin(r, k);
            cell.scale = inWin ? pulse : 1;
        }
        // With its cells hidden, the column pulses in their place when the cell where the shown
        // line crosses this reel is part of the win.
        if (fullColumn && Slot.ShownWin())
            fullColumnWild_[r]->scale =
                Slot.CellInShownWin(r, Slot.machine.Lines[Slot.ShownWin()->Line].Slots[r]) ? pulse : 1;
    }
}

void SceneSlotGame::DrawWinLine() {
    const WinItem* win = Slot.ShownWin();
    winLine_->SetVisible(win != nullptr);
    markerFrame_->SetVisible(win != nullptr);
    if (!win) return;
    const Line& line = Slot.machine.Lines[win->Line];
    const Element& marker = *markers_[win->Line];
    // The frame is 10 larger than a marker in both directions, so shifting it by 5 centres it.
    markerFrame_->rect.x = marker.rect.x - 5;
    markerFrame_->rect.y = marker.rect.y - 5;
    const Vec2 start{marker.rect.x + kMarkerW / 2, marker.rect.y + kMarkerH / 2};
    const bool fromLeft = start.x < 960;
    std::array<Vec2, kSlotReels + 2> points{};
    points[0] = start;
    for (int r = 0; r < kSlotReels; ++r) {
        // A marker on the right visits the reels from right to left, so the line starts at the
        // nearest reel instead of crossing back over the screen.
        const int reel = fromLeft ? r : kSlotReels - 1 - r;
        points[r + 1] = CellCentre(reel, line.Slots[reel]);
    }
    // The line ends at the marker's mirror image across the screen, level with the last cell: a
    // start at x 457.5 ends at 1462.5.
    points[kSlotReels + 1] = {1920 - start.x, points[kSlotReels].y};
    for (int seg = 0; seg <= kSlotReels; ++seg)
        for (int d = 0; d < kDotsPerSegment; ++d) {
            // t runs from 0 to 15/16, so a segment stops short of its end point and the next one
            // draws it, without two dots on one spot.
            const float t = static_cast<float>(d) / kDotsPerSegment;
            Element& dot = *winLine_->Child(static_cast<size_t>(seg * kDotsPerSegment + d));
            dot.rect.x = points[seg].x + (points[seg + 1].x - points[seg].x) * t - kDot / 2;
            dot.rect.y = points[seg].y + (points[seg + 1].y - points[seg].y) * t - kDot / 2;
            dot.fill = line.color;
        }
}

void SceneSlotGame::OnButtonSpin() {
    // Update and the Space key call this as well as the button, so the popups are checked here
    // too.
    if (option_->Visible() || payTable_->Visible() || double_->Shown()) return;
    SoundManager::Instance().SoundSpin();
    // A refused spin returns before anything on the screen changes, which leaves the buttons and
    // the double offer as they were.
    if (Slot.Spin() != SlotReturnCode::Success) return;
    ButtonEnable(false);
    btnDouble->SetVisible(false);
    UpdateUI();
    // Slot.Spin may have taken the stake, so the balance is read again rather than worked out
    // here.
    gold_.ChangeTo(GameConstan::GetCoin());
    if (Slot.gameResult.InFreeSpin())
        FreeSpinInfo();
    else
        SetPlainText(*textInfo, "");
}

void SceneSlotGame::FreeSpinInfo() {
    const auto& r = Slot.gameResult;
    SetTextKey(*textInfo, "UI.Slots.FreeSpinOf",
               {std::to_string(r.FreeSpinCount), std::to_string(r.FreeSpinTotalCount)});
}

void SceneSlotGame::OnButtonLines() {
    audio_.PlayClick();
    // The range is left to LineSet; UpdateUI then shows the count Slot settled on. OnButtonBet
    // works the same way.
    Slot.LineSet(Slot.Line + 1);
    UpdateUI();
}

void SceneSlotGame::OnButtonMaxLine() {
    audio_.PlayClick();
    Slot.LineSet(static_cast<int>(Slot.machine.Lines.size()));
    UpdateUI();
}

void SceneSlotGame::OnButtonBet() {
    audio_.PlayClick();
    Slot.BetSet(Slot.Bet + 1);
    UpdateUI();
}

void SceneSlotGame::OnButtonOption() {
    // Together with the popup check in OnButtonSpin, this keeps the menu, and the lobby button
    // inside it, closed while a spin or its result is running.
    if (Slot.InSpin || Slot.InResult) return;
    audio_.PlayClick();
    option_->SetVisible(true);
}

void SceneSlotGame::OnButtonPayTable() {
    audio_.PlayClick();
    ShowPayPage(0);
    payTable_->SetVisible(true);
}

void SceneSlotGame::OnButtonDouble() {
    // The same threshold decides in OnSplashEnd whether the button appears; below it there is no
    // pot to stake.
    if (Slot.gameResult.GameWin <= 0.001) return;
    audio_.PlayClick();
    double_->Show(Slot.gameResult.GameWin);
}

void SceneSlotGame::OnDoubleGameEnd(double delta) {
    // delta is a change, not the pot. With a win of 50, a lost game brings -50 and GameWin falls
    // to 0, while one doubling brings +50 and GameWin becomes 100. Coins and GameWin must both
    // take it to stay in step.
    GameConstan::AddCoin(ToCoins(delta));
    Slot.gameResult.GameWin += delta;
    win_.ChangeTo(Slot.gameResult.GameWin);
    gold_.ChangeTo(GameConstan::GetCoin());
    // Hidden afterwards, so the same win isn't offered a second time.
    btnDouble->SetVisible(false);
}

void SceneSlotGame::ButtonEnable(bool enable) {
    // The auto-spin toggle is left out, so it can still be switched off while the reels turn.
    // btnDouble is hidden and shown instead.
    for (Element* b : {btnMenu, btnPayTable, btnMaxLine, btnLines, btnBet, btnSpin}) {
        b->interactable = enable;
        b->opacity = enable ? 1.f : 0.6f;
    }
}

void SceneSlotGame::OnReelStop(int) { SoundManager::Instance().SoundButtonClosed(); }

void SceneSlotGame::OnSpinEnd() {
    const auto& wins = Slot.gameResult.Wins;
    if (!wins.empty()) SetTextKey(*textInfo, Counted("UI.Slots.WinLines", static_cast<int>(wins.size())));
    // Refreshes the figures but leaves the buttons disabled; OnSplashEnd releases them.
    gold_.ChangeTo(GameConstan::GetCoin());
    UpdateUI();
}

void SceneSlotGame::OnSplashShow(SplashType type) {
    SoundManager::Instance().Sound_ClickCoin();
    const auto& r = Slot.gameResult;
    // Some splashes fill only the first line, so the second is cleared of the previous splash's
    // text.
    SetPlainText(*splashInfo2_, "");
    switch (type) {
        case SplashType::FiveInRow:
            SetTextKey(*splashInfo_, "UI.Slots.FiveInRow");
            break;
        case SplashType::BigWin:
            SetTextKey(*splashInfo_, "UI.Slots.BigWin");
            break;
        case SplashType::FreeSpin:
            SetPlainText(*splashInfo_, std::to_string(r.NewFreeSpinCount));
            SetTextKey(*splashInfo2_, "UI.Slots.FreeSpinsWon");
            // The tinted background stays on through the run, until the FreeSpinEnd splash removes
            // it.
            FreeSpinBackground->SetVisible(true);
            break;
        case SplashType::FreeSpinEnd:
            SetTextKey(*splashInfo_, "UI.Slots.FreeSpinsTotalWin", {TavNumber::Format(r.FreeSpinTotalWins)});
            SetTextKey(*splashInfo2_, "UI.Slots.FreeSpinsCompleted", {std::to_string(r.FreeSpinTotalCount)});
            FreeSpinBackground->SetVisible(false);
            break;
        default:
            break;
    }
    splash_->SetVisible(true);
    splash_->scale = 1.1f;
    scene().tweens.ScaleTo(*splash_, 1.0f, 0.1, Ease::OutBack);
    // The splash hides after kSplashLife, and Slot is told kSplashGap later, which leaves a pause
    // before anything it does in response. type is captured by value because both timers fire
    // after this call has returned.
    scene().timers.After(kSplashLife, [this, type] {
        splash_->SetVisible(false);
        scene().timers.After(kSplashGap, [this, type] { Slot.SplashFinished(type); });
    });
}

void SceneSlotGame::OnSplashEnd() {
    // During a run the buttons stay disabled, and Update starts the next spin.
    if (Slot.gameResult.InFreeSpin()) {
        FreeSpinInfo();
        return;
    }
    SetPlainText(*textInfo, "");
    btnDouble->SetVisible(Slot.gameResult.GameWin > 0.001);
    ButtonEnable(true);
}

void SceneSlotGame::BackToLobby() {
    // As emplace would destroy a Teleport that is still loading, a repeated press is ignored.
    if (teleport_ && teleport_->Loading()) return;
    audio_.PlayClick();
    audio_.MusicStop();
    teleport_.emplace(scene(), &scene().Root());
    teleport_->LoadScene(kSlotLobbyScene);
}

}  // namespace dab
