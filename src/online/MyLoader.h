// The location backgrounds that come from the backend's picture route: shows the cached copy at
// once, otherwise checks the internet and downloads, with a progress popup and an error panel.
// The built-in picture ("Backgrounds/bgN") stays in place until a downloaded one replaces it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "state/GameConstan.h"

namespace dab {

class Element;

class MyLoader : public Behaviour {
  public:
    static constexpr int kFirstRemote = 2;  // locations 0 and 1 have only built-in pictures
    static constexpr int kLastRemote = 34;
    static constexpr double kErrorSeconds = 3;  // how long a failed download's panel stays

    // Builds the download popup and the no-internet notice under parent and binds them.
    MyLoader(Scene& scene, Element& element);

    // The download popup and its parts.
    Element* downloadPopup = nullptr;
    Element* percText = nullptr;
    Element* percGraphic = nullptr;
    Element* errorPop = nullptr;
    Element* errorText = nullptr;
    Element* noInternetPopup = nullptr;
    // Type 1 fills imageReplaced, type 2 imageReplaced2.
    Element* imageReplaced = nullptr;
    Element* imageReplaced2 = nullptr;
    // Per-location files and the address prefix of each host kind (GameConstan::downloadType).
    std::vector<std::string> imageUrl, imageUrlDrop;
    std::string radicalComun, radicalComunDrop;

    // Asks for location pozaNr's picture into the image of the given type (1 or 2).
    void StartNewDownload(int pozaNr, int type);
    // The no-internet notice's retry button: the last request again, into type 1.
    void RetryInternet();

    // The address of location i's picture; "" when there is none.
    std::string Address(int i) const;

  private:
    Element* Target(int type) const;
    void Load(int location, int type);

    int lastLocation_ = -1;
    // The loader's callbacks may arrive after the scene is gone: they hold this weakly.
    std::shared_ptr<MyLoader*> alive_ = std::make_shared<MyLoader*>(this);
};

}  // namespace dab
