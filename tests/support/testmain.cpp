/*
 * Brings up Qt and the application's parameters, then runs the Google Test suite.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "core/para.h"
#include "tests/support/otherprogram.h"

// Tests run without a display; windows are created offscreen.
int main(int argc, char** argv)
{
    // Set before QApplication, which picks its platform when constructed; a value already set is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initPara();
    if (const int code = runAsOtherProgram(); code >= 0)
        return code;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
