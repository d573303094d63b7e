#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/datamodule.h"
#include "tests/support/scriptedprompt.h"

// Gives each test a fresh, empty database and a scripted prompt layer.
// SQLite: a temporary file. With PHARVEL_DB=postgresql://... : a fresh schema on that server,
// dropped afterwards.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    bool isPostgres() const;

    std::unique_ptr<QTemporaryDir> tempDir;
    std::unique_ptr<TF_DataModule> module;
    std::unique_ptr<ScriptedPrompt> prompt;
    QString pgSchema;
};

// A fresh database with every table and its default rows, the administrator logged in and the
// settings loaded: where most window and rule tests start.
class AdminDbTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
};
