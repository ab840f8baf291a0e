// The first-run panel on the map: the player types a name and taps an avatar, then OK. It shows
// until it was completed or closed once ("StartupCustomizationFinished").
#pragma once

#include <string>

#include "platform/Behaviour.h"

namespace dab {

class MapTutorial;
class TextField;

class StartupCustomize : public Behaviour {
  public:
    // Builds the (hidden) panel under element.
    StartupCustomize(Scene& scene, Element& element);

    static constexpr const char* kFinishedKey = "StartupCustomizationFinished";
    static constexpr int kAvatarChoices = 12;  // the first avatars of the list

    // Shows the panel, focused on the name, unless it was completed before.
    void Start() override;
    void CickedAvatar(int nr);
    void NameChanged(const std::string& text);
    void OkButtonTapped();
    // The close button: a name typed before, else "Player_" and a number; avatar 1 unless one was
    // tapped.
    void ForceClose();

    // The name as stored: trimmed and at most 25 characters; 2 characters or fewer get "_" and a
    // number from 0 to 999, nothing typed gives "Player_" and a number.
    static std::string FinalName(const std::string& typed);

    std::string stringToEdit;
    TextField* mainInputField = nullptr;
    Element* butOk = nullptr;
    Element* hideable = nullptr;
    MapTutorial* tutorial = nullptr;  // shown once the panel is done; none: nothing follows
    bool avatarSelected = false;
    bool nameSelected = false;

  private:
    void Build();
    void SyncOk();
};

}  // namespace dab
