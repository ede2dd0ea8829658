#pragma once
// The generated sample tree as the program's install folder, with a log of
// its own: the world of the tests that read the sample data through the
// engine's readers.

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <gtest/gtest.h>

namespace SampleTests {

class SampleFilesTest : public ::testing::Test {
protected:
    SampleFilesTest()
        : files_(Kestrix::FromUtf8(KX_SAMPLE_DATA_ROOT), false),
          log_(L"test", L"test", false, false, L""),
          filesGlobal_(&files_),
          logGlobal_(&log_) {}

    Kestrix::FileManager files_;
    Kestrix::MessageManager log_;
    TestSupport::ScopedGlobal<Kestrix::FileManager> filesGlobal_;
    TestSupport::ScopedGlobal<Kestrix::MessageManager> logGlobal_;
};

}  // namespace SampleTests
