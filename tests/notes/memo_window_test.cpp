#include "notes/ui/memo_window.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextBlock>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "notes/memo_store.h"
#include "notes/ui/memo_install.h"
#include "notes/ui/memo_title_dialog.h"
#include "notes/ui/memo_windows.h"
#include "picture/jpeg_jobs.h"
#include "platform/desktop/wallpaper.h"
#include "platform/file_io.h"
#include "platform/testing/fake_desktop.h"
#include "platform/testing/fake_desktop_windows.h"
#include "platform/text_codec.h"
#include "richtext/ui/find_replace_dialog.h"
#include "richtext/ui/rich_text_editor.h"
#include "richtext/ui/rich_text_pane.h"
#include "richtext/ui/rich_text_tool_bar.h"
#include "richtext/ui/ruler_widget.h"
#include "support/fake_command_host.h"
#include "support/fake_world.h"

namespace mirokata {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

class MemoWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<FakeWorld> world_;
  std::unique_ptr<JpegJobs> jpeg_;
  FakeScreen screen_;
  FakeDesktopWindows desktop_;
  std::string folder_;

  MemoWindows* Windows() {
    auto* windows = new MemoWindows([this](int category, const std::string&) {
      MemoWindowContext c;
      c.services = world_->Context();
      c.services.screen = &screen_;
      c.services.jpeg = jpeg_.get();
      c.services.desktop = &desktop_;
      c.memo_folder = folder_;
      c.category = category;
      c.main_window = {100, 100, 300, 200};
      return c;
    });
    return windows;
  }
  // A stored memo in category 0 with this RTF text.
  std::string Seed(const std::string& text) {
    const std::string name = *CreateMemo(world_->settings, folder_, 0);
    std::ofstream(MemoFilePath(folder_, *MemoNumberOf(name)), std::ios::binary)
        << "{\\rtf1\\ansi " << text << "\\par}";
    return name;
  }
  std::string FileOf(const std::string& name) {
    return MemoFilePath(folder_, *MemoNumberOf(name));
  }
  int ShowOf(const std::string& name) {
    return world_->settings.ReadInteger(name, "Show", -1);
  }
  // A red picture file of that size, shown by the memo as its picture.
  QString RedPicture(MemoWindow* w, QSize size) {
    const QString path = QString::fromStdString(world_->dir / "red.BMP");
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(path, "BMP");
    w->SetPictureFile(path);
    return path;
  }

 private slots:
  void init() {
    world_ = std::make_unique<FakeWorld>();
    jpeg_ = std::make_unique<JpegJobs>(&world_->messages);
    screen_ = FakeScreen();
    desktop_ = FakeDesktopWindows();
    folder_ = world_->dir / "Memo";
    std::filesystem::create_directory(folder_);
  }
  void cleanup() {
    FlushEvents();
    jpeg_.reset();
    world_.reset();
  }

  void IsAParentlessToolWindow() {
    std::unique_ptr<MemoWindows> windows(Windows());
    MemoWindow* w = windows->Open(0, Seed("a"));
    QVERIFY(w);
    QCOMPARE(w->parentWidget(), nullptr);
    QCOMPARE(w->windowType(), Qt::Tool);
    QVERIFY(!(w->windowFlags() & Qt::FramelessWindowHint));
    w->MakePetit();
    QCOMPARE(w->size(), QSize(16, 16));
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
  }

  void ContextMenuFollowsTheMode_data() {
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("sticky");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("disabled");
    QTest::newRow("text") << false << false
                          << QStringList{U("テキスト"), U("切り抜き(&T)"),
                                         U("すべてを選択(&S)"),
                                         U("やり直し(&U)"), U("題名の変更")}
                          << QStringList{U("画像メモ")} << QStringList{};
    QTest::newRow("picture")
        << true << false << QStringList{U("画像メモ"), U("貼り付け(&P)")}
        << QStringList{U("テキスト"), U("切り抜き(&T)"), U("すべてを選択(&S)"),
                       U("やり直し(&U)")}
        // No picture file yet: nothing to copy or save.
        << QStringList{U("コピー(&C)"), U("別名で保存"), U("壁紙として保存")};
    QTest::newRow("sticky paper")
        << false << true << QStringList{U("テキスト"), U("付箋紙モード")}
        << QStringList{U("切り抜き(&T)"), U("コピー(&C)"),
                       U("貼り付け(&P)"), U("すべてを選択(&S)"),
                       U("やり直し(&U)"), U("題名の変更")}
        << QStringList{U("操作")};
  }
  void ContextMenuFollowsTheMode() {
    QFETCH(bool, picture);
    QFETCH(bool, sticky);
    QFETCH(QStringList, visible);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, disabled);
    QApplication::clipboard()->clear();
    std::unique_ptr<MemoWindows> windows(Windows());
    MemoWindow* w = windows->Open(0, Seed("a"));
    w->SetPictureMode(picture);
    if (sticky) w->SetSticky(true);
    QMenu* menu = w->PrepareContextMenu();
    for (const QString& c : visible) {
      QVERIFY2(w->FindAction(c) && w->FindAction(c)->isVisible(),
               qPrintable(c));
    }
    for (const QString& c : hidden) {
      QVERIFY2(!w->FindAction(c)->isVisible(), qPrintable(c));
    }
    for (const QString& c : disabled) {
      QVERIFY2(!w->FindAction(c)->isEnabled(), qPrintable(c));
    }
    QCOMPARE(w->FindAction(U("付箋紙モード"))->isChecked(), sticky);
    for (const char* c :
         {"プチ", "メモの操作", "全てのメモを閉じる", "閉じる"}) {
      bool found = false;
      for (QAction* a : menu->actions()) found |= a->text() == U(c);
      QVERIFY2(found, c);
    }
  }

  void OpeningTwiceGivesOneWindow() {
    std::unique_ptr<MemoWindows> windows(Windows());
    const std::string name = Seed("a");
    MemoWindow* first = windows->Open(0, name);
    MemoWindow* second = windows->Open(0, name);
    QCOMPARE(first, second);
    QCOMPARE(windows->windows().size(), size_t{1});
    QCOMPARE(ShowOf(name), 1);
  }

  void ShiftOpenCopiesAndLeavesNothing() {
    std::unique_ptr<MemoWindows> windows(Windows());
    const std::string name = Seed("copied text");
    world_->sound.Clear();
    QCOMPARE(windows->Open(0, name, true), nullptr);
    FlushEvents();
    QVERIFY(windows->windows().empty());
    for (QWidget* w : QApplication::topLevelWidgets()) {
      QVERIFY(!qobject_cast<MemoWindow*>(w));
    }
    QCOMPARE(QApplication::clipboard()->text().trimmed(), U("copied text"));
    QCOMPARE(world_->sound.cues(), std::vector<std::string>{"cop"});
    QVERIFY(ShowOf(name) != 1);
    // An open memo is not copied: the warning, and the window stays.
    MemoWindow* open = windows->Open(0, name);
    world_->messages.Clear();
    QCOMPARE(windows->Open(0, name, true), open);
    QCOMPARE(world_->messages.shown().size(), size_t{1});
  }

  void PrintingToPdfLeavesTheText() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
      QSKIP("pdftotext is not installed");
    world_->clock.Set(2026, 12, 10, 9, 5, 7);
    std::unique_ptr<MemoWindows> windows(Windows());
    MemoWindow* w = windows->Open(0, Seed("printed words"));
    w->SetTitle(U("題"));
    const QString before = w->editor()->toPlainText();
    const QString pdf = QString::fromStdString(world_->dir / "memo.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    w->PrintTo(printer);
    QCOMPARE(w->editor()->toPlainText(), before);
    QVERIFY(!w->editor()->document()->isModified());
    QProcess text;
    text.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(out.contains(U("Title:題")), qPrintable(out));
    // The time of the fake clock; the PDF's text layer splits the date.
    QVERIFY2(out.contains(U("Print:")), qPrintable(out));
    QVERIFY2(out.contains(U(") 09:05:07")), qPrintable(out));
    QVERIFY2(out.contains(U("printed words")), qPrintable(out));
  }

  void PastedPictureFollowsPastePic_data() {
    QTest::addColumn<int>("paste_pic");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("JPEG") << 0 << ".JPG";
    QTest::newRow("bitmap") << 1 << ".BMP";
  }
  void PastedPictureFollowsPastePic() {
    QFETCH(int, paste_pic);
    QFETCH(QString, suffix);
    world_->settings.WriteInteger("Form", "PastePic", paste_pic);
    std::unique_ptr<MemoWindows> windows(Windows());
    const std::string name = Seed("a");
    MemoWindow* w = windows->Open(0, name);
    w->SetPictureMode(true);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QApplication::clipboard()->setImage(image);
    w->PastePicture();
    const std::string path = folder_ + "/" + name + suffix.toStdString();
    // `BmpFile` names the file only once it is written.
    QTRY_COMPARE_WITH_TIMEOUT(world_->settings.ReadString(name, "BmpFile", ""),
                              path, 10000);
    QVERIFY(QFileInfo(QString::fromStdString(path)).size() > 0);
    QCOMPARE(QImage(QString::fromStdString(path)).size(), QSize(40, 30));
    struct stat st {};
    QCOMPARE(stat(path.c_str(), &st), 0);
    QCOMPARE(st.st_mode & 0777, PublicFileMode());
  }

  void CloseClearsShowWhileExitKeepsItAndWritesNothingUnchanged() {
    std::unique_ptr<MemoWindows> windows(Windows());
    const std::string kept = Seed("kept");
    const std::string closed = Seed("closed");
    windows->Open(0, kept);
    MemoWindow* c = windows->Open(0, closed);
    QCOMPARE(ShowOf(kept), 1);
    c->close();
    FlushEvents();
    QCOMPARE(ShowOf(closed), 0);

    // A first save writes the places; after it nothing changes.
    windows->Find(kept)->Save();
    struct stat memo_before {
    }, ini_before{};
    stat(FileOf(kept).c_str(), &memo_before);
    stat(world_->settings.path().c_str(), &ini_before);
    const std::string bytes = ReadAll(FileOf(kept));
    QTest::qWait(20);  // a rewrite would change the change time
    windows->CloseAllForExit();
    FlushEvents();
    QCOMPARE(ShowOf(kept), 1);
    struct stat memo_after {
    }, ini_after{};
    stat(FileOf(kept).c_str(), &memo_after);
    stat(world_->settings.path().c_str(), &ini_after);
    QCOMPARE(memo_after.st_ino, memo_before.st_ino);
    QCOMPARE(ini_after.st_ino, ini_before.st_ino);
    QCOMPARE(ReadAll(FileOf(kept)), bytes);

    // Reopened at the next start, at the stored frame.
    std::unique_ptr<MemoWindows> again(Windows());
    again->OpenShownAtExit();
    QCOMPARE(again->windows().size(), size_t{1});
    QCOMPARE(again->windows()[0]->name(), kept);
  }

  void DropsAreCheckedBeforeTheyAreHandedOn() {
    std::unique_ptr<MemoWindows> windows(Windows());
    MemoWindow* w = windows->Open(0, Seed("a"));
    const std::string dir = world_->dir / "drops";
    std::filesystem::create_directory(dir);
    // A long name is kept whole.
    const std::string long_name = dir + "/" + std::string(240, 'x') + ".txt";
    std::ofstream(long_name) << "text";
    const std::string big = dir + "/big.txt";
    std::ofstream{big};
    std::filesystem::resize_file(big, kMemoDropLimit + 1);
    const std::string unreadable = dir + "/secret.txt";
    std::ofstream(unreadable) << "x";
    chmod(unreadable.c_str(), 0);
    const bool root = geteuid() == 0;

    QSignalSpy dropped(w, &MemoWindow::FilesDropped);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(long_name))});
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton,
                     Qt::NoModifier);
    // Straight to the window, as the drag manager delivers it.
    static_cast<QObject*>(w)->event(&event);
    QVERIFY(event.isAccepted());
    QCOMPARE(dropped.size(), 0);  // asked later, not inside the drop
    FlushEvents();
    QCOMPARE(dropped.size(), 1);
    QCOMPARE(dropped[0][0].toStringList(),
             QStringList{QString::fromStdString(long_name)});

    for (const std::string& bad : {big, unreadable, dir}) {
      if (bad == unreadable && root) continue;
      world_->messages.Clear();
      QVERIFY(!w->AcceptedDrop({QString::fromStdString(bad)}));
      QCOMPARE(world_->messages.shown().size(), size_t{1});
    }
  }
  void FilesDroppedOnTheTextReachTheWindow() {
    std::unique_ptr<MemoWindows> windows(Windows());
    MemoWindow* w = windows->Open(0, Seed("a"));
    const std::string path = world_->dir / "dropped.txt";
    std::ofstream(path) << "text";
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QMimeData text;
    text.setText("plain");
    QVERIFY(!w->editor()->canInsertFromMimeData(&files));
    QVERIFY(w->editor()->canInsertFromMimeData(&text));

    // The editor leaves the drag alone, so it travels up to the window.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton,
                          Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(w->editor()->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    const QString before = w->editor()->toPlainText();
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(w->editor()->viewport(), &drop);
    QCOMPARE(w->editor()->toPlainText(), before);
  }

  void DropChoicesLoadHereOrIntoNewMemos() {
    world_->settings.WriteInteger("MemoCount", "Count", 0);
    std::unique_ptr<MemoWindows> windows(Windows());
    const std::string name = *CreateMemo(world_->settings, folder_, 3);
    MemoWindow* w = windows->Open(3, name);
    QStringList files;
    for (const char* text : {"one", "two", "three"}) {
      const std::string path = world_->dir / (std::string(text) + ".txt");
      std::ofstream(path) << text;
      files << QString::fromStdString(path);
    }
    windows->HandleDrop(w, files, 0);
    QCOMPARE(windows->windows().size(), size_t{1});

    windows->HandleDrop(w, files, 1);
    QCOMPARE(w->editor()->toPlainText(), U("one"));
    QCOMPARE(windows->windows().size(), size_t{1});

    windows->HandleDrop(w, files, 3);
    const MemoCategory category = ReadMemoCategory(world_->settings.Open(), 3);
    QCOMPARE(category.memos.size(), size_t{4});
    QCOMPARE(windows->windows().size(), size_t{4});
    QStringList texts, titles;
    for (size_t i = 1; i < category.memos.size(); ++i) {
      MemoWindow* made = windows->Find(category.memos[i].name);
      QVERIFY(made);
      QCOMPARE(made->category(), 3);
      texts << made->editor()->toPlainText();
      titles << QString::fromStdString(category.memos[i].title);
      QVERIFY(std::filesystem::exists(FileOf(category.memos[i].name)));
    }
    QCOMPARE(texts, (QStringList{U("one"), U("two"), U("three")}));
    QCOMPARE(titles, (QStringList{U("one.txt"), U("two.txt"), U("three.txt")}));

    windows->HandleDrop(w, files, 2);
    QCOMPARE(ReadMemoCategory(world_->settings.Open(), 3).memos.size(),
             size_t{5});
  }

  void ToolBarOnlyWhereTextIsFormatted() {
    std::unique_ptr<MemoWindows> windows(Windows());
    MemoWindow* w = windows->Open(0, Seed("a"));
    auto shown = [w](QWidget* part) { return part->isVisibleTo(w); };
    QVERIFY(shown(w->pane()->tool_bar()));
    QVERIFY(shown(w->pane()->ruler()));
    QCOMPARE(w->pane()->tool_bar()->editor(), w->editor());
    w->SetSticky(true);
    QVERIFY(shown(w->editor()));
    QVERIFY(!shown(w->pane()->tool_bar()));
    QVERIFY(!shown(w->pane()->ruler()));
    w->SetSticky(false);
    w->SetPictureMode(true);
    QVERIFY(!shown(w->pane()));
    QVERIFY(shown(w->picture_label()));
    w->SetPictureMode(false);
    w->MakePetit();
    QVERIFY(!shown(w->pane()));
    w->RestoreFromPetit();
    QVERIFY(shown(w->pane()->tool_bar()));
  }

  void FindKeepsEachMemosOwnPlace() {
    std::unique_ptr<MemoWindows> windows(Windows());
    MemoWindow* one = windows->Open(0, Seed("xa\\par xb\\par xc"));
    MemoWindow* two = windows->Open(0, Seed("xa\\par xb"));
    one->FindAction(U("検索"))->trigger();
    auto* find_one = one->editor()->findChild<FindReplaceDialog*>();
    QVERIFY(find_one);
    QVERIFY(!find_one->isModal());
    find_one->find_box()->setText("x");
    find_one->FindNext();
    find_one->FindNext();
    QCOMPARE(one->editor()->textCursor().blockNumber(), 1);
    // The other memo starts at its own first line.
    two->OpenFind();
    auto* find_two = two->editor()->findChild<FindReplaceDialog*>();
    QVERIFY(find_two && find_two != find_one);
    find_two->find_box()->setText("x");
    find_two->FindNext();
    QCOMPARE(two->editor()->textCursor().blockNumber(), 0);
    find_one->FindNext();
    QCOMPARE(one->editor()->textCursor().blockNumber(), 2);

    one->OpenReplace();
    QList<FindReplaceDialog*> dialogs =
        one->editor()->findChildren<FindReplaceDialog*>();
    FindReplaceDialog* replacing = nullptr;
    for (FindReplaceDialog* d : dialogs) {
      if (d->mode() == FindReplaceDialog::Mode::kReplace) replacing = d;
    }
    QVERIFY(replacing);
    replacing->find_box()->setText("xb");
    replacing->replace_box()->setText(U("置き換え"));
    replacing->ReplaceEvery();
    QVERIFY(one->editor()->toPlainText().contains(U("置き換え")));
    QVERIFY(!two->editor()->toPlainText().contains(U("置き換え")));
  }

  void DialogsOpenWithoutWaiting() {
    std::unique_ptr<MemoWindows> windows(Windows());
    const std::string name = Seed("a");
    MemoWindow* w = windows->Open(0, name);
    // Each returns at once (a nested loop would hang here) with its dialog
    // open beside the memo.
    w->FindAction(U("背景色"))->trigger();
    auto* color = qobject_cast<QColorDialog*>(w->open_dialog());
    QVERIFY(color && color->isVisible());
    color->setCurrentColor(QColor(0, 0, 255));
    color->accept();
    QCOMPARE(world_->settings.ReadInteger(name, "BackColor", -1), 0xff0000);
    w->FindAction(U("基本のフォント色"))->trigger();
    color = qobject_cast<QColorDialog*>(w->open_dialog());
    QVERIFY(color);
    color->setCurrentColor(QColor(0, 255, 0));
    color->accept();
    QCOMPARE(world_->settings.ReadInteger(name, "FontColor", -1), 0x00ff00);

    w->FindAction(U("印刷"))->trigger();
    auto* print = qobject_cast<QPrintDialog*>(w->open_dialog());
    QVERIFY(print && print->isVisible());
    print->reject();
  }

  void SaveAsWritesRtfOrPlainText_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("rtf");
    QTest::newRow("RTF") << "a.RTF" << true;
    QTest::newRow("rtf in small letters") << "b.rtf" << true;
    QTest::newRow("TXT") << "c.TXT" << false;
    QTest::newRow("no extension") << "d" << false;
  }
  void SaveAsWritesRtfOrPlainText() {
    QFETCH(QString, file);
    QFETCH(bool, rtf);
    std::unique_ptr<MemoWindows> windows(Windows());
    const std::string name = Seed("x");
    MemoWindow* w = windows->Open(0, name);
    w->editor()->setPlainText(U("一行目\n二行目"));
    w->FindAction(U("名前を付けて保存"))->trigger();
    auto* dialog = qobject_cast<QFileDialog*>(w->open_dialog());
    QVERIFY(dialog);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->selectedFiles().value(0).section('/', -1),
             QString::fromStdString(name) + ".RTF");
    QCOMPARE(dialog->nameFilters().size(), 3);
    QVERIFY(dialog->nameFilters()[0].startsWith("Rich files"));
    const QString path =
        QString::fromStdString(world_->dir.path()) + "/" + file;
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
    const std::string bytes = ReadAll(path.toStdString());
    if (rtf) {
      QVERIFY(bytes.rfind("{\\rtf", 0) == 0);
      RichTextEditor back;
      back.LoadRichText(bytes);
      QCOMPARE(back.toPlainText(), U("一行目\n二行目"));
    } else {
      QCOMPARE(bytes, Utf8ToCp932("一行目\r\n二行目"));
    }
    QVERIFY(!w->picture_mode());
  }

  void LoadFileReplacesTheText() {
    std::unique_ptr<MemoWindows> windows(Windows());
    MemoWindow* w = windows->Open(0, Seed("old"));
    w->SetPictureMode(true);
    const std::string plain = world_->dir / "plain.TXT";
    std::ofstream(plain, std::ios::binary) << Utf8ToCp932("日本語の行");
    const std::string rich = world_->dir / "rich.RTF";
    std::ofstream(rich, std::ios::binary) << "{\\rtf1\\ansi {\\b bold}\\par}";
    w->AskLoadText();
    auto* dialog = qobject_cast<QFileDialog*>(w->open_dialog());
    QVERIFY(dialog);
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QVERIFY(dialog->nameFilters()[0].startsWith("Text files"));
    QVERIFY(!w->picture_mode());
    dialog->selectFile(QString::fromStdString(plain));
    static_cast<QDialog*>(dialog)->accept();
    QCOMPARE(w->editor()->toPlainText(), U("日本語の行"));
    QVERIFY(w->LoadTextFile(QString::fromStdString(rich)));
    QCOMPARE(w->editor()->toPlainText(), U("bold"));
    const QTextCharFormat first =
        w->editor()->document()->firstBlock().begin().fragment().charFormat();
    QVERIFY(first.fontWeight() >= QFont::Bold);
    // A missing file changes nothing.
    QVERIFY(!w->LoadTextFile(QString::fromStdString(world_->dir / "gone")));
    QCOMPARE(w->editor()->toPlainText(), U("bold"));
    // What was loaded is what the memo saves.
    w->Save();
    RichTextEditor back;
    back.LoadRichText(ReadAll(FileOf(w->name())));
    QCOMPARE(back.toPlainText(), U("bold"));
  }

  void PictureSavesAsJpegAndBitmap_data() {
    QTest::addColumn<bool>("jpeg");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("JPG") << true << ".JPG";
    QTest::newRow("BMP") << false << ".BMP";
  }
  void PictureSavesAsJpegAndBitmap() {
    QFETCH(bool, jpeg);
    QFETCH(QString, suffix);
    std::unique_ptr<MemoWindows> windows(Windows());
    const std::string name = Seed("a");
    MemoWindow* w = windows->Open(0, name);
    RedPicture(w, QSize(48, 20));
    QTRY_VERIFY_WITH_TIMEOUT(!w->picture().isNull(), 10000);
    w->AskSavePictureAs(jpeg);
    auto* dialog = qobject_cast<QFileDialog*>(w->open_dialog());
    QVERIFY(dialog);
    QCOMPARE(dialog->selectedFiles().value(0).section('/', -1),
             QString::fromStdString(name) + suffix);
    QCOMPARE(dialog->defaultSuffix(), suffix.mid(1));
    QVERIFY(dialog->nameFilters()[0].startsWith(jpeg ? "Jpeg(" : "Bitmap("));
    QSignalSpy saved(w, &MemoWindow::PictureSaved);
    const QString path =
        QString::fromStdString(world_->dir.path()) + "/copy" + suffix;
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, 10000);
    QCOMPARE(saved[0][1].toBool(), true);
    const QImage back(path, jpeg ? "JPG" : "BMP");
    QCOMPARE(back.size(), QSize(48, 20));
    QVERIFY(qRed(back.pixel(10, 10)) > 200 && qGreen(back.pixel(10, 10)) < 60);
    struct stat st {};
    QCOMPARE(stat(path.toStdString().c_str(), &st), 0);
    QCOMPARE(st.st_mode & 0777, PublicFileMode());
  }

  void WallpaperIsWrittenThenSetAndRemembered() {
    std::unique_ptr<MemoWindows> windows(Windows());
    const std::string name = Seed("a");
    MemoWindow* w = windows->Open(0, name);
    RedPicture(w, QSize(30, 10));
    QTRY_VERIFY_WITH_TIMEOUT(!w->picture().isNull(), 10000);
    w->AskSaveWallpaper();
    auto* dialog = qobject_cast<QFileDialog*>(w->open_dialog());
    QVERIFY(dialog);
    // The default name, in the program's folder.
    QCOMPARE(dialog->selectedFiles().value(0),
             QString::fromStdString(world_->dir.path()) + "/Yov_WallPaper.BMP");
    const std::string path = world_->dir / "wall.BMP";
    QSignalSpy saved(w, &MemoWindow::PictureSaved);
    dialog->selectFile(QString::fromStdString(path));
    static_cast<QDialog*>(dialog)->accept();
    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, 10000);
    QCOMPARE(desktop_.wallpapers.size(), size_t{1});
    QCOMPARE(desktop_.wallpapers[0].file_path, path);
    QCOMPARE(desktop_.wallpapers[0].width, 30);
    QCOMPARE(QImage(QString::fromStdString(path)).size(), QSize(30, 10));
    QCOMPARE(world_->settings.ReadString("MemoWall", "File", ""), path);
    QCOMPARE(world_->settings.ReadString(kWallpaperSection, kWallpaperKey, ""),
             path);
  }

  void WindowTakesThePicturesSize() {
    std::unique_ptr<MemoWindows> windows(Windows());
    MemoWindow* w = windows->Open(0, Seed("a"));
    w->resize(300, 300);
    RedPicture(w, QSize(123, 45));
    QTRY_VERIFY_WITH_TIMEOUT(!w->picture().isNull(), 10000);
    w->FindAction(U("窓を画像サイズに合わせる"))->trigger();
    QCOMPARE(w->size(), QSize(123, 45));
    // Without the file nothing happens.
    w->resize(200, 200);
    std::filesystem::remove(world_->dir / "red.BMP");
    w->FitWindowToPicture();
    QCOMPARE(w->size(), QSize(200, 200));
  }

  void PictureChooserOpensOnTheCurrentFile() {
    std::unique_ptr<MemoWindows> windows(Windows());
    MemoWindow* w = windows->Open(0, Seed("a"));
    w->SetTitle(U("写真"));
    const QString path = RedPicture(w, QSize(8, 8));
    w->SetPictureMode(false);
    w->ChoosePicture();
    QVERIFY(w->picture_mode());
    QWidget* chooser = w->open_dialog();
    QVERIFY(chooser && chooser->isVisible());
    QCOMPARE(chooser->windowTitle(), U("Picture - 写真"));
    chooser->close();
  }

  void DeleteAsksThenRemovesTheMemo_data() {
    QTest::addColumn<int>("form_delete");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("asked, yes") << 0 << true << true << true;
    QTest::newRow("asked, no") << 0 << false << true << false;
    QTest::newRow("not asked") << 1 << false << false << true;
  }
  void DeleteAsksThenRemovesTheMemo() {
    QFETCH(int, form_delete);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    QFETCH(bool, deleted);
    world_->settings.WriteInteger("Form", "Delete", form_delete);
    std::unique_ptr<MemoWindows> windows(Windows());
    const std::string first = Seed("1");
    const std::string middle = Seed("2");
    const std::string last = Seed("3");
    MemoWindow* w = windows->Open(0, middle);
    QPointer<MemoWindow> guard(w);
    world_->messages.Clear();
    world_->sound.Clear();
    world_->messages.QueueAnswer(yes ? MessageAnswer::kYes
                                     : MessageAnswer::kNo);
    w->FindAction(U("このメモを削除"))->trigger();
    QCOMPARE(world_->messages.shown().size(), size_t{asked ? 1u : 0u});
    if (asked) {
      QCOMPARE(world_->messages.shown()[0].request.text,
               std::string("削除しますか？"));
      QCOMPARE(world_->messages.shown()[0].request.corner_of,
               static_cast<QWidget*>(w));
    }
    world_->messages.AnswerPending();
    FlushEvents();
    const MemoCategory c = ReadMemoCategory(world_->settings.Open(), 0);
    if (!deleted) {
      QVERIFY(guard);
      QCOMPARE(c.memos.size(), size_t{3});
      QVERIFY(std::filesystem::exists(FileOf(middle)));
      return;
    }
    QVERIFY(!guard);
    QCOMPARE(c.memos.size(), size_t{2});
    QCOMPARE(c.memos[0].name, first);
    QCOMPARE(c.memos[1].name, last);
    QVERIFY(!std::filesystem::exists(FileOf(middle)));
    // Nothing of it is written back as the window closes.
    QVERIFY(world_->settings.Open().ListKeys(middle).empty());
    const auto cues = world_->sound.cues();
    QVERIFY(std::find(cues.begin(), cues.end(), "del") != cues.end());
    QVERIFY(windows->windows().empty());
  }

  void TitleWindowRenamesTheMemo() {
    std::unique_ptr<MemoWindows> windows(Windows());
    const std::string name = Seed("a");
    MemoWindow* w = windows->Open(0, name);
    w->SetTitle(U("前の題"));
    w->move(200, 150);
    w->FindAction(U("題名の変更"))->trigger();
    MemoTitleDialog* dialog = w->findChild<MemoTitleDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), U("前の題"));
    QCOMPARE(dialog->field()->text(), U("前の題"));
    QCOMPARE(dialog->pos(), w->frameGeometry().topLeft());
    QCOMPARE(dialog->undo_button()->toolTip(), U("元に戻す｡"));
    QCOMPARE(dialog->done_button()->toolTip(), U("題名を変更します｡"));
    // A second request raises the same window.
    QCOMPARE(w->EditTitle(), dialog);
    dialog->field()->setText(U("違う"));
    dialog->Undo();
    QCOMPARE(dialog->field()->text(), U("前の題"));
    // Entered in sticky-paper mode and long: stored whole.
    w->SetSticky(true);
    const QString title = U("新しい題") + QString(300, 'x');
    dialog->field()->setText(title);
    QSignalSpy changed(w, &MemoWindow::TitleChanged);
    dialog->done_button()->click();
    FlushEvents();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(w->windowTitle(), title);
    QVERIFY(w->title_changed());
    QCOMPARE(QString::fromStdString(
                 world_->settings.ReadString(MemoCategorySection(0), name, "")),
             title);
  }

  void TitleWindowStaysOnTheScreen() {
    screen_.SetGeometry({0, 0, 800, 600}, {0, 0, 800, 600});
    std::unique_ptr<MemoWindows> windows(Windows());
    MemoWindow* w = windows->Open(0, Seed("a"));
    w->move(780, 590);
    MemoTitleDialog* dialog = w->EditTitle();
    QVERIFY(dialog->x() + dialog->width() <= 800);
    QVERIFY(dialog->y() + dialog->height() <= 600);
    // Closed any way, the field's text is the title.
    dialog->field()->setText(U("閉じた題"));
    dialog->close();
    QCOMPARE(w->windowTitle(), U("閉じた題"));
  }

  void SavingFollowsAMemoMovedToAnotherCategory() {
    std::unique_ptr<MemoWindows> windows(Windows());
    const std::string name = Seed("a");
    MemoWindow* w = windows->Open(0, name);
    // The sorting window moves it to category 2 while it is open.
    std::vector<MemoCategory> moved = {
        ReadMemoCategory(world_->settings.Open(), 0),
        ReadMemoCategory(world_->settings.Open(), 2)};
    moved[1].memos.push_back(moved[0].memos.back());
    moved[0].memos.pop_back();
    moved[1].number = 2;
    QVERIFY(SaveMemoCategories(world_->settings, moved));
    w->SetTitle(U("移った"));
    w->Save();
    QVERIFY(ReadMemoCategory(world_->settings.Open(), 0).memos.empty());
    const MemoCategory two = ReadMemoCategory(world_->settings.Open(), 2);
    QCOMPARE(two.memos.size(), size_t{1});
    QCOMPARE(two.memos[0].title, std::string("移った"));
    QCOMPARE(w->category(), 2);
  }

  void ActivationSelectsTheCategoryAfterStartUp() {
    const std::string shown = *CreateMemo(world_->settings, folder_, 4);
    world_->settings.WriteInteger(shown, "Show", 1);
    std::unique_ptr<MemoWindows> windows(Windows());
    QSignalSpy selected(windows.get(), &MemoWindows::CategorySelected);
    windows->OpenShownAtExit();
    MemoWindow* reopened = windows->Find(shown);
    QVERIFY(reopened);
    // Activated during start-up: nothing changes.
    emit reopened->Activated(4);
    QCOMPARE(windows->selected_category(), 0);
    FlushEvents();
    emit reopened->Activated(4);
    QCOMPARE(windows->selected_category(), 4);
    // Brought forward by the user.
    const std::string other = *CreateMemo(world_->settings, folder_, 7);
    MemoWindow* w = windows->Open(7, other);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTRY_COMPARE(windows->selected_category(), 7);
    QCOMPARE(selected.size(), 2);
  }

  void WindowMemoCommandsReachTheStore() {
    FakeCommandHost host;
    Services services = world_->Context();
    services.screen = &screen_;
    services.jpeg = jpeg_.get();
    const std::string data = world_->dir.path();
    world_->settings.WriteString("Calendar", "Directory", data);
    folder_ = data + "/Memo";
    world_->settings.WriteBool("Memo", "Caption", true);
    std::unique_ptr<MemoWindows> windows =
        InstallMemos(services, host,
                     {[data](std::string* folder) {
                        if (folder) *folder = data;
                        return true;
                      },
                      [] { return QRect(100, 100, 300, 200); }});
    const std::string name = *CreateMemo(world_->settings, folder_, 5);
    MemoWindow* w = windows->Open(5, name);
    QVERIFY(w);
    w->FindAction(U("新しいメモを開く"))->trigger();
    const MemoCategory five = ReadMemoCategory(world_->settings.Open(), 5);
    QCOMPARE(five.memos.size(), size_t{2});
    MemoWindow* made = windows->Find(five.memos[1].name);
    QVERIFY(made);
    // `Caption`: the new memo asks for its title at once.
    QVERIFY(made->findChild<MemoTitleDialog*>());
    QCOMPARE(windows->selected_category(), 5);
    made->findChild<MemoTitleDialog*>()->close();
    w->FindAction(U("全てのメモを閉じる"))->trigger();
    FlushEvents();
    QVERIFY(windows->windows().empty());
    QCOMPARE(ShowOf(name), 0);
    QCOMPARE(ShowOf(five.memos[1].name), 0);
  }

  void DroppedPictureMakesAPictureMemo_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("drop_caption");
    QTest::newRow("this memo") << 1 << false;
    QTest::newRow("this memo, path as title") << 1 << true;
    QTest::newRow("new memo, path as title") << 2 << true;
  }
  void DroppedPictureMakesAPictureMemo() {
    QFETCH(int, choice);
    QFETCH(bool, drop_caption);
    world_->settings.WriteBool("Memo", "DropCaption", drop_caption);
    std::unique_ptr<MemoWindows> windows(Windows());
    const std::string name = Seed("text");
    MemoWindow* w = windows->Open(0, name);
    w->SetTitle(U("元の題"));
    const std::string path = world_->dir / "dropped.bmp";
    QImage image(77, 33, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.save(QString::fromStdString(path), "BMP");
    windows->HandleDrop(w, {QString::fromStdString(path)}, choice);
    MemoWindow* target = w;
    if (choice == 2) {
      const MemoCategory c = ReadMemoCategory(world_->settings.Open(), 0);
      QCOMPARE(c.memos.size(), size_t{2});
      target = windows->Find(c.memos[1].name);
      QVERIFY(target);
      QVERIFY(!w->picture_mode());
    }
    QVERIFY(target->picture_mode());
    QCOMPARE(world_->settings.ReadString(target->name(), "BmpFile", ""), path);
    QTRY_COMPARE_WITH_TIMEOUT(target->size(), QSize(77, 33), 10000);
    const QString expected =
        drop_caption ? QString::fromStdString(path) : U("元の題");
    QCOMPARE(target->windowTitle(), expected);
  }

  void OpensWhereItWasStored() {
    std::unique_ptr<MemoWindows> windows(Windows());
    const std::string full = Seed("full");
    const std::string petit = Seed("petit");
    for (const std::string& n : {full, petit}) {
      world_->settings.Batch([&](SettingsBatch& b) {
        b.WriteInteger(n, "Left", 100);
        b.WriteInteger(n, "Top", 120);
        b.WriteInteger(n, "Width", 250);
        b.WriteInteger(n, "Height", 150);
      });
    }
    world_->settings.Batch([&](SettingsBatch& b) {
      b.WriteBool(petit, "peti", true);
      b.WriteInteger(petit, "P_Left", 300);
      b.WriteInteger(petit, "P_Top", 200);
    });
    MemoWindow* f = windows->Open(0, full);
    QCOMPARE(f->frameGeometry().topLeft(), QPoint(100, 120));
    QCOMPARE(f->size(), QSize(250, 150));
    MemoWindow* p = windows->Open(0, petit);
    QVERIFY(p->petit() && p->isVisible());
    QCOMPARE(p->frameGeometry().topLeft(), QPoint(300, 200));
    QCOMPARE(p->size(), QSize(16, 16));
    QVERIFY(p->windowFlags() & Qt::FramelessWindowHint);
    // Opening the petit form stored nothing over either place.
    QCOMPARE(world_->settings.ReadInteger(petit, "P_Left", 0), 300);
    QCOMPARE(world_->settings.ReadInteger(petit, "Top", 0), 120);
    QCOMPARE(world_->settings.ReadInteger(petit, "Width", 0), 250);
    // Back to full size at its own stored frame.
    p->RestoreFromPetit();
    QCOMPARE(p->frameGeometry().topLeft(), QPoint(100, 120));
    QCOMPARE(p->size(), QSize(250, 150));
  }
};

}  // namespace mirokata

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  mirokata::MemoWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "memo_window_test.moc"
