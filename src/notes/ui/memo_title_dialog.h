// The small window that renames a memo: a field with the current title,
// a button that puts it back and one that closes. However it closes, the
// field's text is the new title.
#ifndef MIROKATA_NOTES_UI_MEMO_TITLE_DIALOG_H_
#define MIROKATA_NOTES_UI_MEMO_TITLE_DIALOG_H_

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace mirokata {

class MemoTitleDialog : public QWidget {
  Q_OBJECT

 public:
  MemoTitleDialog(const QString& title, QWidget* parent);

  QLineEdit* field() const { return field_; }
  QPushButton* undo_button() const { return undo_; }
  QPushButton* done_button() const { return done_; }
  // Puts the title it opened with back into the field.
  void Undo();

 signals:
  // Once, when the window closes in any way.
  void Finished(const QString& title);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QString original_;
  QLineEdit* field_;
  QPushButton* undo_;
  QPushButton* done_;
  bool finished_ = false;
};

}  // namespace mirokata

#endif  // MIROKATA_NOTES_UI_MEMO_TITLE_DIALOG_H_
