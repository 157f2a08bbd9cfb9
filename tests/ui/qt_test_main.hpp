#pragma once
// The window's tests run in one program: each test file registers its class in place of
// QTEST_MAIN, and the program runs the class its first argument names (the file's name).

#include <QtTest>

namespace mg::test {

/// One window test class: `prepare` runs before the application exists (the class's
/// initMain, as QTEST_MAIN calls it), `run` executes the class with the given arguments.
struct QtTestClass {
    void (*prepare)();
    int (*run)(int argc, char** argv);
};

/// Adds a test class under the name of its file (`file` without folder and extension).
bool register_qt_test_class(const char* file, QtTestClass test_class);

}  // namespace mg::test

/// Registers TestObject under the name of the file it stands in; used in place of QTEST_MAIN.
#define MG_QTEST_CLASS(TestObject)                                                                 \
    namespace {                                                                                    \
    [[maybe_unused]] const bool mg_qtest_class_registered = ::mg::test::register_qt_test_class(    \
        __FILE__, {[] { QTest::Internal::callInitMain<TestObject>(); },                            \
                   [](int argc, char** argv) {                                                     \
                       TestObject tc;                                                              \
                       QTEST_SET_MAIN_SOURCE_PATH                                                  \
                       return QTest::qExec(&tc, argc, argv);                                       \
                   }});                                                                            \
    }
