#pragma once
// Builds pack files in memory for tests: members by path ("a\b.txt"), names
// sorted, directory first, members' bytes behind it.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace TestPacks {

inline void PutUInt32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void SetUInt32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

struct Tree {
    std::map<std::string, std::string> files;
    std::map<std::string, Tree> folders;
};

inline void PutName(std::string& out, const std::string& name) {
    out += static_cast<char>(name.size() + 1);
    out += name;
    out += '\0';
}

// Writes the node; members get consecutive offsets from `next`.
inline void PutNode(std::string& out, const Tree& tree, uint32_t& next, std::string& data) {
    PutUInt32(out, static_cast<uint32_t>(tree.files.size()));
    for (const auto& [name, bytes] : tree.files) {
        PutName(out, name);
        PutUInt32(out, next);
        PutUInt32(out, static_cast<uint32_t>(bytes.size()));
        next += static_cast<uint32_t>(bytes.size());
        data += bytes;
    }
    PutUInt32(out, static_cast<uint32_t>(tree.folders.size()));
    for (const auto& [name, sub] : tree.folders) {
        PutName(out, name);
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
    std::string directory, data;
    uint32_t next = 0;
    PutNode(directory, root, next, data);
    const uint32_t dataStart = 17 + static_cast<uint32_t>(directory.size());
    directory.clear();
    data.clear();
    next = dataStart;
    PutNode(directory, root, next, data);

    std::string pack;
    PutUInt32(pack, dataStart + static_cast<uint32_t>(data.size()));
    pack += "KXPAK";
    PutUInt32(pack, version);
    PutUInt32(pack, static_cast<uint32_t>(directory.size()));
    return pack + directory + data;
}

// A program file with the pack and its trailer behind it.
inline std::string AppendPack(const std::string& program, const std::string& pack) {
    std::string out = program + pack;
    PutUInt32(out, static_cast<uint32_t>(pack.size()));
    return out + "APC";
}

}  // namespace TestPacks
