#pragma once

#include <QTest>

#include "support/sanitizeroptions.h"
#include "support/testenv.h"

// QTEST_MAIN, with the process prepared as CTest prepares it.
#define ZARVELIN_TEST_MAIN(TestObject)                               \
    [[maybe_unused]] static const bool zarvelinTestProcessPrepared = \
        testsupport::prepareTestProcess();                           \
    QTEST_MAIN(TestObject)
