#pragma once
// A game's saved record as its state carries it: the bytes of the record's
// field stream, and whether the state holds one. Every kind of state has
// them, so a game writes and reads its record through whichever state it is
// handed; the kind only frames the bytes in its own files.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kestrix {
class FieldArchive;
}

namespace QuestEngine {

struct StateStream {
    // The bytes `fields` writes through a saving archive, in place of any
    // held; the state then holds a record. `name` names the stream in
    // messages.
    void Write(const std::string& name, const std::function<void(Kestrix::FieldArchive&)>& fields);
    // Runs `fields` with a loading archive over the bytes held and answers
    // how many it left unread; reading past their end raises FileError.
    uint64_t Read(const std::string& name, const std::function<void(Kestrix::FieldArchive&)>& fields) const;

    std::vector<uint8_t> bytes;
    // Filled by the game, or read whole from the state's files.
    bool holdsState = false;
    // The file the bytes were read from; empty when the game wrote them.
    std::wstring file;
};

}  // namespace QuestEngine
