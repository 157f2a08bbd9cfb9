// The program of the window's tests: `ui_tests NAME [Qt Test options]` runs the class of
// tests/ui/NAME.cpp as its own QTEST_MAIN would; without a known name it lists the names.

#include "qt_test_main.hpp"

#include <QApplication>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace mg::test {

namespace {

std::map<std::string, QtTestClass>& test_classes() {
    static std::map<std::string, QtTestClass> classes;
    return classes;
}

}  // namespace

bool register_qt_test_class(const char* file, QtTestClass test_class) {
    std::string name(file);
    name.erase(0, name.find_last_of('/') + 1);
    name.erase(name.find_last_of('.'));
    return test_classes().emplace(name, test_class).second;
}

}  // namespace mg::test

int main(int argc, char* argv[]) {
    const auto& classes = mg::test::test_classes();
    const auto found = argc > 1 ? classes.find(argv[1]) : classes.end();
    if (found == classes.end()) {
        std::fprintf(stderr, "usage: %s NAME [Qt Test options]; NAME is one of:\n", argv[0]);
        for (const auto& [name, test_class] : classes) std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    // The class sees the command line without its name, as its own program would.
    std::vector<char*> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    found->second.prepare();
    QApplication app(count, args.data());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    return found->second.run(count, args.data());
}
