#pragma once
// The strategy guide's book, "extras\strategy_guide\guide.xml": chapters of
// pages, each page with its screenshots and its lines of text. Pages are
// numbered through the whole book.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TheGame {

struct StrategyPage {
    // Names in "extras\strategy_guide\screens\", in file order.
    std::vector<std::string> screenshots;
    std::vector<std::wstring> lines;
    uint32_t number = 0;
};

struct StrategyChapter {
    std::wstring title;
    std::vector<std::unique_ptr<StrategyPage>> pages;
};

class StrategyGuide {
public:
    static constexpr const char* kFileName = "extras\\strategy_guide\\guide.xml";
    static constexpr const char* kScreensFolder = "extras\\strategy_guide\\screens\\";

    // Reads the book; without the file it has no chapters. A file that cannot
    // be read ends the program.
    static std::vector<std::unique_ptr<StrategyChapter>> Read();
    // The screenshot's data path when the name is a plain file name and the
    // file exists; empty otherwise.
    static std::string ScreenshotPath(const std::string& name);
};

}  // namespace TheGame
