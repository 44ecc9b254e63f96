#pragma once
// A QCoreApplication for headless tests that need Qt's event loop (network, queued calls).
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

class TQtCoreEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!QCoreApplication::instance())
            app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[8] = "test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
};
