// Finding and closing the top-level windows of a widget test, finding
// their controls, and reading back the files they wrote.
#ifndef MIROKATA_TESTS_SUPPORT_WINDOW_QUERIES_H_
#define MIROKATA_TESTS_SUPPORT_WINDOW_QUERIES_H_

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>
#include <string>

#include "platform/file_io.h"
#include "support/fake_world.h"

namespace mirokata {

// The windows of a kind that exist (the fake host opens without showing);
// with visible_only, those shown.
template <typename W>
QList<W*> Open(bool visible_only = false) {
  QList<W*> out;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* w = qobject_cast<W*>(top);
    if (w && (!visible_only || w->isVisible())) out.append(w);
  }
  return out;
}

inline void CloseAll() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!qobject_cast<QMenu*>(top)) top->close();
  }
  FlushEvents();
}

// The push button captioned `caption`.
inline QPushButton* Button(QWidget* window, const char* caption) {
  for (QPushButton* b : window->findChildren<QPushButton*>()) {
    if (b->text() == QString::fromUtf8(caption)) return b;
  }
  return nullptr;
}

// Every control of the window says what it is. The parts a control is
// built from (a combo box's or spin box's line edit, a tab bar's scroll
// buttons) speak through that control.
inline void CheckAccessibleNames(QWidget* window) {
  for (QWidget* child : window->findChildren<QWidget*>()) {
    if (!qobject_cast<QAbstractButton*>(child) &&
        !qobject_cast<QLineEdit*>(child) && !qobject_cast<QComboBox*>(child) &&
        !qobject_cast<QAbstractSpinBox*>(child) &&
        !qobject_cast<QTextEdit*>(child) &&
        !qobject_cast<QPlainTextEdit*>(child) &&
        !qobject_cast<QListWidget*>(child) &&
        !qobject_cast<QTreeWidget*>(child)) {
      continue;
    }
    QWidget* parent = child->parentWidget();
    if (qobject_cast<QAbstractSpinBox*>(parent) ||
        qobject_cast<QComboBox*>(parent) || qobject_cast<QTabBar*>(parent)) {
      continue;
    }
    QVERIFY2(!child->accessibleName().isEmpty(),
             qPrintable(child->metaObject()->className() + QStringLiteral(" ") +
                        child->objectName()));
  }
}

inline std::string ReadFile(const std::string& path) {
  std::string data;
  ReadWholeFile(path, &data);
  return data;
}

}  // namespace mirokata

#endif  // MIROKATA_TESTS_SUPPORT_WINDOW_QUERIES_H_
