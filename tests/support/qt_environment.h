#pragma once
// One QApplication on the offscreen platform for a whole test program:
// created before the first test, destroyed after the last (destroyed among
// the exit handlers, it would outlive Qt's own globals).
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace ironwake::testing {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[13] = "window_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

}  // namespace ironwake::testing
