#pragma once
// One achievement of a profile: earned by a number of distinct steps, or at
// once when its required count is negative.

#include <cstdint>
#include <string>
#include <vector>

namespace Kestrix {
class FieldArchive;
class FileBinary;
}  // namespace Kestrix

namespace QuestEngine {

class Achievement {
public:
    Achievement(const std::string& name, int32_t requiredCount);
    virtual ~Achievement() = default;

    // Its record of the achievements file.
    void Write(Kestrix::FileBinary& file) const;
    // Reads a record written by Write into this object; raises
    // Kestrix::FileError on a short read, a count the bytes left cannot hold
    // or a progress its required count does not allow.
    void Read(Kestrix::FileBinary& file);
    void Sync(Kestrix::FieldArchive& archive);

    std::string name;
    // Distinct, in the order they came.
    std::vector<std::string> steps;
    bool received = false;
    // −1: earned by its first step.
    int32_t requiredCount = 0;
    // Never above the required count; −1 once a one-step achievement is earned.
    int32_t progress = 0;
};

}  // namespace QuestEngine
