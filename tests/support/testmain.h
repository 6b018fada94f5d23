#pragma once

#include <QApplication>
#include <QTest>

#include "support/sanitizeroptions.h"
#include "support/testenv.h"
#include "support/teststore.h"

// QTEST_MAIN, with the process prepared as CTest prepares it.
#define ZARVELIN_TEST_MAIN(TestObject)                               \
    [[maybe_unused]] static const bool zarvelinTestProcessPrepared = \
        testsupport::prepareTestProcess();                           \
    QTEST_MAIN(TestObject)

// The same, for a test of the store that runs once per engine: the table
// files, then the server (or only the engine ZARVELIN_TEST_ENGINE names).
#define ZARVELIN_TEST_MAIN_BOTH_ENGINES(TestObject)                  \
    [[maybe_unused]] static const bool zarvelinTestProcessPrepared = \
        testsupport::prepareTestProcess();                           \
    int main(int argc, char* argv[]) {                               \
        QApplication app(argc, argv);                                \
        TestObject tc;                                               \
        return testsupport::runForEachEngine(&tc, argc, argv);       \
    }
