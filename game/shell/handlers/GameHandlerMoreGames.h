#pragma once
// Opens the web page of a link file the menu names in "_open_game_site":
// the plain name's ".url" file in the install folder is read, and only an
// http or https address in it is handed to the desktop's opener. The
// request is emptied whatever came of it. The opener is watched over the
// next frames: when it cannot be started or finds no browser,
// "_open_game_site_failed" becomes "1" for the menu to tell the player, and
// the log says why.

#include "gameframework/handlers/GameHandlerBase.h"
#include "platform/system/Desktop.h"

#include <functional>
#include <string>

namespace TheGame {

class GameMainMenu;

class GameHandlerMoreGames : public GameFramework::GameHandlerBase {
public:
    using Outcome = Platform::DesktopOpening::Outcome;
    // Starts opening the address; the function it returns tells, polled
    // once a frame, how it came out.
    using Opener = std::function<std::function<Outcome()>(const std::string& address)>;

    // The desktop's opener unless the test hands in its own.
    explicit GameHandlerMoreGames(GameMainMenu* menu, Opener opener = Opener());
    void Process(const Kestrix::FrameInput& input) override;
    std::string GetName() const override { return "GameHandlerMoreGames"; }

    // The "URL=" address of a link file's "[InternetShortcut]" section,
    // when it is an http or https address; empty otherwise.
    static std::string ReadLinkAddress(const std::string& text);

private:
    void WatchOpening();

    std::string& request;
    std::string& failed;
    Opener opener;
    // The opening under way, and its address for the log.
    std::function<Outcome()> opening;
    std::string openingAddress;
};

}  // namespace TheGame
