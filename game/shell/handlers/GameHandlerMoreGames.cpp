/*
 * Opens a web page named by a script: the requested name leads to a ".url" file, the file to an
 * address, and the address to an opener that is polled once per frame. Process first looks after
 * an opening already under way, then takes at most one new request. A page that could not be
 * opened is reported back to the scripts through a second variable.
 */
#include "game/shell/handlers/GameHandlerMoreGames.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "game/shell/GameMainMenu.h"
#include "platform/system/Desktop.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>

namespace TheGame {

namespace {

// A link file is a few lines; anything longer is not one.
constexpr uint32_t kMaxLinkFileBytes = 64 * 1024;
// How long the opener is watched before it counts as having opened the
// page: xdg-open looking through a busy desktop for a browser it does not
// find can take seconds before it gives up.
constexpr int32_t kOpenerWatchMs = 10000;

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
    // The character goes in as unsigned because std::tolower is undefined for negative values
    // other than EOF, which bytes above 127 can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsWebAddress(const std::string& address) {
    const std::string lower = Lower(address);
    const bool web = (lower.rfind("http://", 0) == 0 && lower.size() > 7) ||
                     (lower.rfind("https://", 0) == 0 && lower.size() > 8);
    // One argument of the opener: no blanks or control characters.
    return web && std::none_of(address.begin(), address.end(),
                               [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

}  // namespace

GameHandlerMoreGames::GameHandlerMoreGames(GameMainMenu* mainMenu, Opener open)
    : request(mainMenu->GetVariableManager()->GetVarRef(ScriptNames::kOpenGameSite)),
      failed(mainMenu->GetVariableManager()->GetVarRef(ScriptNames::kOpenGameSiteFailed)),
      opener(open ? std::move(open) : Opener([](const std::string& address) {
          // The opening is shared because std::function needs a copyable callable. It lives as
          // long as the poll function that holds it.
          auto started = std::make_shared<Platform::DesktopOpening>(address, "xdg-open", kOpenerWatchMs);
          return std::function<Outcome()>([started] { return started->Poll(); });
      })) {}

// Reads the text as sections of key and value lines, ignoring keys outside the shortcut section.
// The first URL key there decides: if its value is no web address, the result is empty and later
// keys are not tried.
std::string GameHandlerMoreGames::ReadLinkAddress(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    bool inShortcut = false;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (!line.empty() && line.front() == '[') {
            inShortcut = Lower(line) == "[internetshortcut]";
            continue;
        }
        if (!inShortcut) continue;
        // Splitting at the first equals sign keeps an address with a query such as "?id=5" whole.
        const size_t equals = line.find('=');
        if (equals == std::string::npos || Lower(Trim(line.substr(0, equals))) != "url") continue;
        const std::string address = Trim(line.substr(equals + 1));
        return IsWebAddress(address) ? address : std::string();
    }
    return std::string();
}

void GameHandlerMoreGames::Process(const Kestrix::FrameInput&) {
    WatchOpening();
    if (request.empty()) return;
    // request refers to the script's variable itself, so the name is copied before clearing.
    // Clearing at once means a failed request is not repeated each frame.
    const std::string name = request;
    request.clear();
    if (!Kestrix::IsPlainFileName(name)) {
        Kestrix::LogError(L"GameHandlerMoreGames: '" + Kestrix::FromUtf8(name) + L"' is not a plain file name");
        return;
    }
    const std::string path = name + ".url";
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    if (!files || !files->Exists(path)) return;
    Kestrix::LogMessageText(L"Opening URL from file: " + Kestrix::FromUtf8(path));
    std::string text;
    try {
        std::unique_ptr<Kestrix::FileBinary> file = files->OpenRead(path, 0);
        // A file of 100000 bytes is read only up to 65536, and the address must stand in that
        // part.
        const uint32_t size = std::min(file->GetSize(), kMaxLinkFileBytes);
        text.resize(size);
        if (size > 0) file->Read(1, &text[0], size);
    } catch (const Kestrix::Error& error) {
        Kestrix::LogError(error.GetMessage());
        return;
    }
    const std::string address = ReadLinkAddress(text);
    if (address.empty()) {
        Kestrix::LogError(L"GameHandlerMoreGames: '" + Kestrix::FromUtf8(path) + L"' holds no web address");
        return;
    }
    // This replaces an opening that is still pending, whose outcome is then no longer polled.
    opening = opener(address);
    openingAddress = address;
    // Polling right away reports an immediate failure in this frame instead of the next.
    WatchOpening();
}

void GameHandlerMoreGames::WatchOpening() {
    if (!opening) return;
    const Outcome outcome = opening();
    if (outcome == Outcome::Pending) return;
    // Once the outcome is known, the poll function is dropped so that the result is handled once
    // and what it holds is released.
    opening = nullptr;
    if (outcome == Outcome::Opened) return;
    // The menu tells the player; the log says why.
    Kestrix::LogError(L"GameHandlerMoreGames: could not open " + Kestrix::FromUtf8(openingAddress) +
                      L": the desktop's opener (xdg-open, of the xdg-utils package) could not be started or "
                      L"found no web browser");
    failed = "1";
}

}  // namespace TheGame
