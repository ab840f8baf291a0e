/*
 * Turns a localisation key into the English words to show. A fixed table pairs keys with texts;
 * WorldText copies the matching text, then replaces the numbered places with the caller's values.
 * The table is constant and the result is a new string, so calls share no changing state.
 */
#include "shell/WorldTexts.h"

#include <array>
#include <utility>

namespace dab {
namespace {

// The size is written out by hand and has to grow with the table: one row more than it says does
// not compile, and one row fewer leaves an empty pair at the end.
constexpr std::array<std::pair<std::string_view, std::string_view>, 58> kEnglish{{
    {"UI.Loader.Progress", "Loading: {0}%"},
    {"UI.MainMenu.Title", "Dabbleton Bingo"},
    {"UI.MainMenu.Tagline", "Bingo around the world"},
    {"UI.MainMenu.Play", "PLAY"},
    {"UI.MainMenu.Version", "v.{0}"},
    {"UI.Privacy.Title", "Your privacy"},
    {"UI.Privacy.Text",
     "Dabbleton keeps your progress on this device and, once you sign in, on the game server. Please read "
     "our privacy policy and terms of use, then accept them to play."},
    {"UI.Privacy.PrivacyPolicy", "Privacy policy"},
    {"UI.Privacy.TermsOfUse", "Terms of use"},
    {"UI.Privacy.Accept", "ACCEPT"},
    {"UI.Map.Boosters", "Boosters"},
    {"UI.Map.YourBoosters", "Your boosters"},
    {"UI.Map.Bingos", "Bingos {0}"},
    {"UI.Map.Stars", "Stars {0}"},
    {"UI.Map.Cards", "Cards {0}"},
    {"UI.Booster.Treasure", "Treasure"},
    {"UI.Booster.DoubleXP", "Double XP"},
    {"UI.Booster.DoubleCoins", "Double Coins"},
    {"UI.Booster.SingleDaub", "Single Daub"},
    {"UI.Booster.DoubleDaub", "Double Daub"},
    {"UI.Booster.TripleDaub", "Triple Daub"},
    {"UI.Booster.InstantWin", "Instant Win"},
    {"UI.Booster.CoinBag", "Coin Bag"},
    {"UI.Location.Players", "{0} players"},
    {"UI.Location.CardPrice", "1 card"},
    {"UI.Location.NextStar", "Star {0} pays"},
    {"UI.Location.Finished", "All stars won!"},
    {"UI.Location.FinishedText", "Every star of this location is yours. The next location awaits."},
    {"UI.Location.Locked", "Locked"},
    {"UI.Location.ConditionPrevLocation", "Win 2 stars in {0}"},
    {"UI.Location.ConditionLevel", "Reach level {0}"},
    {"UI.Location.Play", "PLAY"},
    {"UI.Location.Loading", "Starting…"},
    {"UI.Location.NewUnlocked", "New location unlocked!"},
    {"UI.Location.GoToMap", "MAP"},
    {"UI.Location.Close", "CLOSE"},
    {"UI.Chest.Title", "Map chest"},
    {"UI.Chest.Reward", "You found:"},
    {"UI.Chest.Collect", "COLLECT"},
    {"UI.Chest.NotReady", "Opens at {0}"},
    {"UI.Result.StarReward", "Star {0} reward"},
    {"UI.Map.WhatsNew", "What's new"},
    {"UI.Map.Ok", "OK"},
    {"UI.Account.Title", "Log in or register"},
    {"UI.Account.Text", "Keep your progress safe and take it to your other computers."},
    {"UI.Account.Email", "E-mail address"},
    {"UI.Account.Password", "Password (6 characters or more)"},
    {"UI.Account.LogIn", "LOG IN"},
    {"UI.Account.Register", "REGISTER"},
    {"UI.Account.LogInOrRegister", "LOG IN"},
    {"UI.Account.PlayAsGuest", "PLAY AS GUEST"},
    {"UI.Account.ErrorEmailOrPassword", "The e-mail address or the password is wrong."},
    {"UI.Account.ErrorEmail", "That is not a valid e-mail address."},
    {"UI.Account.ErrorPassword", "The password must have 6 to 100 characters."},
    {"UI.Account.ErrorEmailUsed", "This e-mail address already has an account."},
    {"UI.Account.ErrorUsernameUsed", "That player name is taken. Please try again."},
    {"UI.Account.NoInternetTitle", "No connection"},
    {"UI.Account.NoInternet", "The game server cannot be reached. Check your connection and try again."},
}};

}  // namespace

std::string WorldText(std::string_view key, const std::vector<std::string>& args) {
    std::string text(key);
    // Walks the whole table with no early exit, so if a key stood in two rows the later one would
    // win.
    for (const auto& [k, english] : kEnglish)
        if (k == key) text = english;
    // Value i fills every {i} in the text: "UI.Map.Stars" with "12" gives "Stars 12". A value
    // without a place is ignored, and a place without a value stays in the text as written.
    for (size_t i = 0; i < args.size(); ++i) {
        // Both braces belong to the search text, so {1} is not found inside {10}.
        const std::string place = "{" + std::to_string(i) + "}";
        // The search goes on behind the inserted value. From the same spot, a value that holds its
        // own place, such as "{0}" for {0}, would be replaced again and again without end.
        for (size_t at = text.find(place); at != std::string::npos;
             at = text.find(place, at + args[i].size()))
            text.replace(at, place.size(), args[i]);
    }
    return text;
}

}  // namespace dab
