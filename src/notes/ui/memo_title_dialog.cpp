#include "notes/ui/memo_title_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/accessible_controls.h"

namespace mirokata {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

}  // namespace

MemoTitleDialog::MemoTitleDialog(const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Tool), original_(title) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  setAccessibleName(U("題名の変更"));
  auto* menu_bar = new QMenuBar(this);
  menu_bar->setAccessibleName(U("題名の変更"));
  QMenu* menu = menu_bar->addMenu(U("題名"));
  menu->addAction(U("やり直し"), this, &MemoTitleDialog::Undo);
  menu->addAction(U("変更して終了"), this, &QWidget::close);

  field_ = Named(new QLineEdit(title), "題名");
  undo_ = NamedButton("元に戻す", "元に戻す｡");
  undo_->setAutoDefault(false);
  done_ = NamedButton("変更", "題名を変更します｡");
  done_->setDefault(true);
  connect(undo_, &QPushButton::clicked, this, &MemoTitleDialog::Undo);
  connect(done_, &QPushButton::clicked, this, &QWidget::close);
  connect(field_, &QLineEdit::returnPressed, this, &QWidget::close);

  auto* row = new QHBoxLayout;
  row->addWidget(field_, 1);
  row->addWidget(undo_);
  row->addWidget(done_);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menu_bar);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(row);
  resize(320, sizeHint().height());
  field_->setFocus();
  field_->selectAll();
}

void MemoTitleDialog::Undo() {
  field_->setText(original_);
  field_->setFocus();
}

void MemoTitleDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void MemoTitleDialog::closeEvent(QCloseEvent* event) {
  if (!finished_) {
    finished_ = true;
    emit Finished(field_->text());
  }
  QWidget::closeEvent(event);
}

}  // namespace mirokata
