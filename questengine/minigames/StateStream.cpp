/*
 * Turns a game's record into bytes and back by running the caller's field function over a stream
 * in memory, once with a saving and once with a loading archive.
 */
#include "questengine/minigames/StateStream.h"

#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/StringUtils.h"

namespace QuestEngine {

void StateStream::Write(const std::string& name, const std::function<void(Kestrix::FieldArchive&)>& fields) {
    Kestrix::FileBinary stream(Kestrix::ToWide(name), Kestrix::WriteToMemory{});
    Kestrix::FieldArchive archive(stream, Kestrix::FieldArchive::Saving);
    fields(archive);
    // Reached only when the field function returns, so one that throws leaves the earlier bytes
    // and holdsState unchanged.
    bytes.assign(stream.GetWritten().begin(), stream.GetWritten().end());
    holdsState = true;
}

uint64_t StateStream::Read(const std::string& name,
                           const std::function<void(Kestrix::FieldArchive&)>& fields) const {
    // A memory file needs a block even for no bytes.
    static const uint8_t kNoBytes = 0;
    Kestrix::FileBinary stream(name, 0, static_cast<uint32_t>(bytes.size()), bytes.empty() ? &kNoBytes : bytes.data());
    Kestrix::FieldArchive archive(stream, Kestrix::FieldArchive::Loading);
    fields(archive);
    // With 5 bytes held and 3 read, the answer is 2.
    return Kestrix::BytesLeft(stream);
}

}  // namespace QuestEngine
