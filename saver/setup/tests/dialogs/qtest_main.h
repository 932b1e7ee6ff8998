#pragma once
// The main of a dialog test suite: headless (Qt's offscreen platform, SDL's dummy audio) unless
// the caller chose otherwise, on the forms run time's application object.
#include <forms/widgets/application.h>

#include <QApplication>
#include <QTest>

#include <cstdlib>

#define LUMI_DIALOG_TEST_MAIN(Suite)                \
  int main(int argc, char** argv) {                 \
    setenv("QT_QPA_PLATFORM", "offscreen", 0);      \
    setenv("SDL_AUDIODRIVER", "dummy", 0);          \
    QApplication app(argc, argv);                   \
    forms::InstallHostHooks();                      \
    Suite suite;                                    \
    return QTest::qExec(&suite, argc, argv);        \
  }
