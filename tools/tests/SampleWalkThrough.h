#pragma once
// The generator's walk-through of a chapter: its quests in the order the
// scripted playthrough does them, one a line beside the sample data.

#include <fstream>
#include <string>
#include <vector>

namespace SampleSceneTests {

inline std::vector<std::string> WalkThrough(const std::string& chapter) {
    std::ifstream in(std::string(KX_SAMPLE_DATA_ROOT) + "/.sampledata/walk_through_" + chapter + ".txt");
    std::vector<std::string> quests;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) quests.push_back(line);
    return quests;
}

}  // namespace SampleSceneTests
