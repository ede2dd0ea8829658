#pragma once
// Builds pack files in memory for tests: members by path ("a\b.txt"), names
// sorted, directory first, members' bytes behind it.

#include "tools/testsupport/ByteWriter.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace TestPacks {

using Bytes = TestSupport::ByteWriter;

struct Tree {
    std::map<std::string, std::string> files;
    std::map<std::string, Tree> folders;
};

// Writes the node; members get consecutive offsets from `next`.
inline void PutNode(Bytes& out, const Tree& tree, uint32_t& next, std::string& data) {
    out.U32(static_cast<uint32_t>(tree.files.size()));
    for (const auto& [name, bytes] : tree.files) {
        out.Short(name).U32(next).U32(static_cast<uint32_t>(bytes.size()));
        next += static_cast<uint32_t>(bytes.size());
        data += bytes;
    }
    out.U32(static_cast<uint32_t>(tree.folders.size()));
    for (const auto& [name, sub] : tree.folders) {
        out.Short(name);
        PutNode(out, sub, next, data);
    }
}

inline std::string BuildPack(const std::vector<std::pair<std::string, std::string>>& members,
                             uint32_t version = 201) {
    Tree root;
    for (const auto& [path, bytes] : members) {
        Tree* node = &root;
        size_t start = 0;
        for (size_t cut; (cut = path.find('\\', start)) != std::string::npos; start = cut + 1)
            node = &node->folders[path.substr(start, cut - start)];
        node->files[path.substr(start)] = bytes;
    }
    // The directory's length does not depend on the offsets in it.
    Bytes sizing;
    std::string data;
    uint32_t next = 0;
    PutNode(sizing, root, next, data);
    const uint32_t dataStart = 17 + static_cast<uint32_t>(sizing.Size());
    Bytes directory;
    data.clear();
    next = dataStart;
    PutNode(directory, root, next, data);

    Bytes pack;
    pack.U32(dataStart + static_cast<uint32_t>(data.size())).Raw("KXPAK").U32(version);
    pack.U32(static_cast<uint32_t>(directory.Size())).Raw(directory.data).Raw(data);
    return pack.data;
}

// A program file with the pack and its trailer behind it.
inline std::string AppendPack(const std::string& program, const std::string& pack) {
    return Bytes().Raw(program).Raw(pack).U32(static_cast<uint32_t>(pack.size())).Raw("APC").data;
}

}  // namespace TestPacks
