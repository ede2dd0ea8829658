/*
 * Keeps the playlists by name and lets one of them at a time drive the music. Load fills the map
 * and has to run before Play can find a name; Play moves `current` from the old list to the new
 * one, and Update passes the frame on to it. The map owns the playlists, so `current` and the
 * pointers FindPlaylist returns are borrowed and must not be deleted.
 */
#include "gametools/MusicBox.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLParser.h"

namespace GameTools {

namespace {

const char* const kPlaylists = "data\\audio\\playlists.xml";

}  // namespace

MusicBox::MusicBox(SoundLibrary* library_) : library(library_) {}

MusicBox::~MusicBox() = default;

void MusicBox::Load() {
    XMLNode<char>* parsed = nullptr;
    try {
        XMLParser().ParseFile(kPlaylists, parsed);
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogAbort(error.GetMessage());
    }
    std::unique_ptr<XMLNode<char>> root(parsed);
    for (size_t i = 0; root && i < root->children.size(); ++i) {
        XMLNode<char>* element = root->GetChildAt(i);
        const char* nameText = element->GetAttribute("name");
        // An element without a name is kept under the empty name, so a second one counts as a
        // duplicate.
        const std::string name = nameText ? nameText : "";
        if (playlists.count(name))
            Kestrix::LogAbort(Kestrix::FromUtf8("MusicBox: Playlist with name '" + name + "' is already exist!"));
        auto playlist = std::make_unique<Playlist>(library);
        playlist->Read(element);
        playlists[name] = std::move(playlist);
    }
}

Playlist* MusicBox::FindPlaylist(const std::string& name) const {
    auto found = playlists.find(name);
    return found == playlists.end() ? nullptr : found->second.get();
}

void MusicBox::Play(const std::string& name, bool pauseOld, bool immediate) {
    Playlist* next = FindPlaylist(name);
    // Checked before the old list is touched, so an unknown name leaves the current music playing.
    if (!next) {
        Kestrix::LogError(Kestrix::FromUtf8("MusicBox: Cannot find playlist '" + name + "'"));
        return;
    }
    // Asking for the current list again changes nothing and does not restart its fade.
    if (next == current) return;
    if (current) {
        const float fadeOut = immediate ? 0.0f : fadeOutTime;
        if (pauseOld) {
            current->Pause(fadeOut);
        } else {
            current->Stop(fadeOut);
        }
    }
    current = next;
    current->Play(immediate ? 0.0f : fadeInTime);
}

void MusicBox::Update() {
    if (current) current->Update();
}

}  // namespace GameTools
