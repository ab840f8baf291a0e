/*
 * Fetches location backgrounds and shows the progress in a popup. StartNewDownload turns a
 * location into an address and either shows the cached picture or checks the connection first;
 * Load then starts the transfer, whose callbacks drive the popup and put the picture on the target
 * image. The loader's callbacks and the closing timer hold alive_ weakly, so they do nothing once
 * this object is gone.
 */
#include "online/MyLoader.h"

#include "platform/Element.h"
#include "platform/ImageLoader.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "shell/Ui.h"

namespace dab {
namespace {

constexpr Color kErrorRed{200, 60, 70, 255};

}  // namespace

MyLoader::MyLoader(Scene& scene, Element& element) : Behaviour(scene, element) {
    const std::string prefix = Platform().picturesAddress;
    radicalComun = radicalComunDrop = prefix;
    // Both lists start at 0 so that the index is the location number, although StartNewDownload
    // refuses the locations below kFirstRemote.
    for (int i = 0; i <= kLastRemote; ++i) {
        imageUrl.push_back("bg" + std::to_string(i) + ".png");
        imageUrlDrop.push_back(imageUrl.back());
    }

    Element& popup = ui::Hidden(ui::Panel(element, "downloadPopup", {660, 900, 600, 130}, ui::kPanel, 24));
    popup.outline = ui::kPanelLine;
    popup.outlineWidth = 3;
    downloadPopup = &popup;
    ui::Label(popup, "title", {0, 8, 600, 44}, "Downloading the picture", 28, ui::kMuted);
    Element& track = ui::Panel(popup, "track", {40, 62, 420, 32}, ui::kTrack, 16);
    percGraphic = &ui::Panel(track, "percGraphic", {0, 0, 420, 32}, ui::kGold, 16);
    percGraphic->fillAmount = 0;
    percText = &ui::Label(popup, "percText", {470, 56, 110, 44}, "0%", 32, ui::kWhite, true);
    // A child of the popup that covers it fully, so hiding the popup takes the error away as well.
    errorPop = &ui::Hidden(ui::Panel(popup, "errorPop", {0, 0, 600, 130}, kErrorRed, 24));
    ui::Label(*errorPop, "title", {0, 8, 600, 44}, "The picture could not be downloaded", 28, ui::kWhite,
              true);
    errorText = &ui::Label(*errorPop, "errorText", {20, 56, 560, 64}, "", 20, ui::kWhite);

    Element& notice = ui::Hidden(ui::Panel(element, "noInternetPopup", {660, 880, 600, 150}, ui::kPanel, 24));
    notice.outline = ui::kPanelLine;
    notice.outlineWidth = 3;
    noInternetPopup = &notice;
    ui::Label(notice, "title", {0, 10, 600, 50}, "No internet: the built-in picture shows", 26, ui::kMuted);
    ui::Button(
        notice, "retry", {200, 70, 200, 64}, "Retry", ui::kGreen, [this] { RetryInternet(); }, 30);
}

// The file list and the prefix are picked as a pair by the download type. An empty prefix or an
// index outside the list gives "", which StartNewDownload takes as nothing to fetch.
std::string MyLoader::Address(int i) const {
    const bool drop = GameConstan::downloadType == DownloadType::Dropbox;
    const std::vector<std::string>& files = drop ? imageUrlDrop : imageUrl;
    const std::string& prefix = drop ? radicalComunDrop : radicalComun;
    if (prefix.empty() || i < 0 || i >= static_cast<int>(files.size())) return "";
    return prefix + files[i];
}

Element* MyLoader::Target(int type) const { return type == 2 ? imageReplaced2 : imageReplaced; }

void MyLoader::StartNewDownload(int pozaNr, int type) {
    ImageLoader* loader = Platform().images;
    if (pozaNr < kFirstRemote || pozaNr > kLastRemote || !loader || Address(pozaNr).empty()) return;
    // Set only after the checks, so the retry button repeats the last request that passed them.
    lastLocation_ = pozaNr;
    const std::string url = Address(pozaNr);
    if (const std::string cached = loader->Cached(url); !cached.empty()) {
        // Offline or not, the cached copy shows at once; the load only revalidates it.
        if (Element* image = Target(type)) image->image = cached;
        return Load(pozaNr, type);
    }
    std::weak_ptr<MyLoader*> alive = alive_;
    loader->CheckReachable(url, [alive, pozaNr, type](bool reachable) {
        const auto self = alive.lock();
        if (!self) return;
        MyLoader& me = **self;
        // Follows each check's answer, so a retry that gets through also takes the notice down.
        if (me.noInternetPopup) me.noInternetPopup->SetVisible(!reachable);
        if (reachable) me.Load(pozaNr, type);
    });
}

void MyLoader::RetryInternet() {
    if (lastLocation_ >= 0) StartNewDownload(lastLocation_, 1);
}

// Expects a location that StartNewDownload has already accepted. The local helper with passes a
// step this object and the loader's arguments, but only while the object is alive.
void MyLoader::Load(int location, int type) {
    std::weak_ptr<MyLoader*> alive = alive_;
    const auto with = [alive](auto step) {
        return [alive, step](auto&&... args) {
            if (const auto self = alive.lock()) step(**self, args...);
        };
    };
    ImageLoader::Callbacks callbacks;
    callbacks.started = with([](MyLoader& me) {
        if (me.downloadPopup) me.downloadPopup->SetVisible(true);
        // Has to be hidden at each start, because the ended step reads its visibility to learn
        // whether this load failed.
        if (me.errorPop) me.errorPop->SetVisible(false);
    });
    callbacks.progress = with([](MyLoader& me, int percent) {
        if (me.percText) me.percText->text = std::to_string(percent) + "%";
        // The float divisor matters: 45 gives 0.45, where a whole-number division would give 0 up
        // to 99.
        if (me.percGraphic) me.percGraphic->fillAmount = percent / 100.0f;
    });
    callbacks.failed = with([](MyLoader& me, const std::string& error) {
        if (me.errorPop) me.errorPop->SetVisible(true);
        if (me.errorText) me.errorText->text = error;
    });
    callbacks.ended = with([type](MyLoader& me, const std::string& imageId) {
        // An empty id brings no new picture, so the one already showing stays.
        if (Element* image = me.Target(type); image && !imageId.empty()) image->image = imageId;
        // A failure stays readable for a moment before the popup goes.
        const bool failed = me.errorPop && me.errorPop->Visible();
        if (!failed) {
            if (me.downloadPopup) me.downloadPopup->SetVisible(false);
            return;
        }
        // The timer gets a weak pointer of its own, since the object may go during the three
        // seconds the error stays up.
        std::weak_ptr<MyLoader*> still = me.alive_;
        me.scene().realTimers.After(kErrorSeconds, [still] {
            if (const auto self = still.lock(); self && (*self)->downloadPopup)
                (*self)->downloadPopup->SetVisible(false);
        });
    });
    Platform().images->Load(Address(location), std::move(callbacks));
}

}  // namespace dab
