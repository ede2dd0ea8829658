#pragma once
// Pixel tests need an OpenGL device (Mesa's software one is enough). Where
// none can be made they fail, so that a machine without one cannot pass them
// unseen; a developer's machine without any sets KX_ALLOW_NO_GL=1 to skip
// them instead.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace TestSupport {

inline bool NoOpenGLAllowed() {
    const char* value = std::getenv("KX_ALLOW_NO_GL");
    return value && *value && std::strcmp(value, "0") != 0;
}

// Set once the headless engine, allowed to, has stood a recording device in
// for the OpenGL device it could not make, so that a test's world still
// builds and the test can skip.
inline bool& OpenGLStoodIn() {
    static bool stoodIn = false;
    return stoodIn;
}

}  // namespace TestSupport

// Ends the test (or the fixture's SetUp) when the OpenGL device is missing:
// skipped when KX_ALLOW_NO_GL says so, failed otherwise.
#define KX_REQUIRE_OPENGL(device)                                                                            \
    do {                                                                                                     \
        if (!(device) || TestSupport::OpenGLStoodIn()) {                                                     \
            if (TestSupport::NoOpenGLAllowed()) GTEST_SKIP() << "no OpenGL device (KX_ALLOW_NO_GL is set)"; \
            FAIL() << "no OpenGL device; set KX_ALLOW_NO_GL=1 to skip pixel tests on a machine without one"; \
        }                                                                                                    \
    } while (false)
