// Diary pages for diary_office_interop.py: "write DIR" writes a formatted
// page the way the page window saves one (the body through the editors'
// document); "print PAGE PDF" prints a page as the window prints it, with
// its caption, title and weather lines above the body.
#include <QApplication>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <cstdio>
#include <string>

#include "base/weekday_names.h"
#include "notes/diary_page.h"
#include "notes/diary_store.h"
#include "platform/file_io.h"
#include "richtext/rich_document.h"
#include "richtext/text_document_rtf_qt.h"
#include "richtext/ui/print_copy.h"

namespace mirokata {
namespace {

void ListItem(RichDocument* doc, RichListStyle style, int start,
              const std::string& text) {
  RichParagraph p;
  p.format.list = style;
  p.format.list_start = start;
  p.format.left_indent = 720;
  p.format.first_indent = -360;
  p.format.space_after = 120;
  AppendRunText(p, RichCharFormat{}, text);
  doc->paragraphs.push_back(p);
}

int Write(const std::string& folder) {
  RichDocument rich = DocumentFromPlainText("旅の日記 ～ 一日目\r\ncafé 😀");
  ListItem(&rich, RichListStyle::kDecimal, 1, "駅へ行く");
  ListItem(&rich, RichListStyle::kDecimal, 1, "宿に着く");
  rich.paragraphs.push_back(DocumentFromPlainText("夜").paragraphs.front());
  ListItem(&rich, RichListStyle::kDecimal, 3, "温泉");
  ListItem(&rich, RichListStyle::kDecimal, 3, "夕食");
  // Through the editors' document, as the window saves.
  QTextDocument document;
  ToTextDocument(rich, &document);
  DiaryPage page;
  page.header.title = "旅 ～ 一日目";
  page.header.weather = "晴 のち 雨";
  page.body = SaveRichText(document);
  std::string error;
  if (!SaveDiaryPage(folder + "/20240501.JNL", page, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

int Print(const std::string& path, const std::string& pdf) {
  std::string bytes;
  if (ReadWholeFile(path, &bytes) != ReadResult::kOk) return 1;
  const PageParse parse = ParseDiaryPage(bytes);
  if (parse.state != PageParseState::kRead) return 1;
  // The caption of the page named yyyymmdd.JNL.
  const std::string name = path.substr(path.size() - 12, 8);
  const CivilDate date{std::stoi(name.substr(0, 4)),
                       std::stoi(name.substr(4, 2)),
                       std::stoi(name.substr(6, 2))};
  QStringList lines;
  for (const std::string& line :
       DiaryPrintLines(DiaryCaption(date, JapaneseShortWeekdayNames()),
                       parse.page.header.title, parse.page.header.weather)) {
    lines.append(QString::fromStdString(line));
  }
  QTextDocument document;
  LoadRichText(parse.page.body, &document);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  PrintDocumentCopy(document, printer, lines);
  return 0;
}

}  // namespace
}  // namespace mirokata

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "write" && argc == 3) return mirokata::Write(argv[2]);
  if (command == "print" && argc == 4) return mirokata::Print(argv[2], argv[3]);
  std::fprintf(stderr, "usage: %s write DIR | print PAGE PDF\n", argv[0]);
  return 2;
}
