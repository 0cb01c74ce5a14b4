#include "richtext/ui/rich_text_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>
#include <QUrl>
#include <algorithm>
#include <utility>
#include <vector>

#include "richtext/text_document_rtf_qt.h"

namespace mirokata {
namespace {

bool IsSerifName(const QString& family) {
  const QString lower = family.toLower();
  return family.contains(QString::fromUtf8("明朝")) ||
         lower.contains("mincho") || lower.contains("serif") ||
         lower.contains("times");
}

// Installed faces to draw a missing one with, best first.
QStringList SubstitutesFor(const QString& family) {
  static const QStringList kSans = {"Noto Sans CJK JP", "IPAPGothic",
                                    "IPAGothic",        "TakaoPGothic",
                                    "VL PGothic",       "DejaVu Sans"};
  static const QStringList kSerif = {"Noto Serif CJK JP", "IPAPMincho",
                                     "IPAMincho", "TakaoPMincho",
                                     "DejaVu Serif"};
  const QStringList installed = QFontDatabase::families();
  QStringList found;
  for (const QString& name : IsSerifName(family) ? kSerif : kSans) {
    if (installed.contains(name, Qt::CaseInsensitive)) found.append(name);
  }
  return found;
}

// Whether an input method's format marks the clause being converted: they
// highlight it with a background (or colour it without an underline); the
// rest of the composition is underlined.
bool IsConvertingClause(const QTextCharFormat& format) {
  return format.hasProperty(QTextFormat::BackgroundBrush) ||
         (format.hasProperty(QTextFormat::ForegroundBrush) &&
          !format.fontUnderline() &&
          format.underlineStyle() == QTextCharFormat::NoUnderline);
}

}  // namespace

void SubstituteMissingFaces(const QStringList& families) {
  static QSet<QString> done;
  for (const QString& family : families) {
    if (family.isEmpty() || done.contains(family)) continue;
    done.insert(family);
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive))
      continue;
    const QStringList substitutes = SubstitutesFor(family);
    if (!substitutes.isEmpty()) QFont::insertSubstitutions(family, substitutes);
  }
}

RichTextEditor::RichTextEditor(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(true);
  // The text stands 6 pixels clear of the left and right edges, where the
  // ruler's markers expect it.
  document()->setDocumentMargin(0);
  setViewportMargins(6, 0, 6, 0);
  setAccessibleName(QString::fromUtf8("本文"));
}

void RichTextEditor::SetDefaultFace(const QString& family, double points) {
  SubstituteMissingFaces({family});
  QFont font(family);
  if (points > 0) font.setPointSizeF(points);
  document()->setDefaultFont(font);
}

void RichTextEditor::SetPageColors(const QColor& text,
                                   const QColor& background) {
  QPalette p = palette();
  if (text.isValid()) p.setColor(QPalette::Text, text);
  if (background.isValid()) p.setColor(QPalette::Base, background);
  setPalette(p);
}

void RichTextEditor::LoadRichText(std::string_view data) {
  mirokata::LoadRichText(data, document());
  SubstituteFacesOfDocument();
  document()->clearUndoRedoStacks();
  document()->setModified(false);
  moveCursor(QTextCursor::Start);
  line_find_.Restart();
}

std::string RichTextEditor::SaveRichText() const {
  return mirokata::SaveRichText(*document());
}

void RichTextEditor::SubstituteFacesOfDocument() {
  QStringList families;
  for (QTextBlock block = document()->begin(); block.isValid();
       block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QStringList names =
          it.fragment().charFormat().fontFamilies().toStringList();
      if (!names.isEmpty() && !families.contains(names.front()))
        families.append(names.front());
    }
  }
  SubstituteMissingFaces(families);
}

bool RichTextEditor::canInsertFromMimeData(const QMimeData* source) const {
  if (pass_file_drops_ && source->hasUrls()) {
    for (const QUrl& url : source->urls()) {
      if (url.isLocalFile()) return false;
    }
  }
  return source->hasText() || source->hasHtml() ||
         !RtfOfMimeData(source).isEmpty();
}

void RichTextEditor::insertFromMimeData(const QMimeData* source) {
  QTextDocument pasted;
  pasted.setDefaultFont(document()->defaultFont());
  const QByteArray rtf = RtfOfMimeData(source);
  if (!rtf.isEmpty()) {
    mirokata::LoadRichText(std::string_view(rtf.constData(), rtf.size()),
                           &pasted);
  } else if (source->hasHtml()) {
    // Through the model: only what can be saved comes in.
    QTextDocument html;
    html.setDefaultFont(document()->defaultFont());
    html.setHtml(source->html());
    ToTextDocument(FromTextDocument(html), &pasted);
  } else if (source->hasText()) {
    textCursor().insertText(source->text());
    return;
  } else {
    return;
  }
  textCursor().insertFragment(QTextDocumentFragment(&pasted));
  SubstituteFacesOfDocument();
}

void RichTextEditor::inputMethodEvent(QInputMethodEvent* event) {
  const int length = static_cast<int>(event->preeditString().size());
  if (length == 0) {
    QTextEdit::inputMethodEvent(event);
    return;
  }
  QTextCharFormat composing;
  composing.setForeground(QColor(Qt::black));
  composing.setBackground(QColor(Qt::white));
  composing.setFontUnderline(true);
  QTextCharFormat converting;
  converting.setForeground(QColor(Qt::white));
  converting.setBackground(QColor(0, 0, 128));
  // The input method's own colours give way; its cursor and the rest stay.
  QList<QInputMethodEvent::Attribute> attributes;
  std::vector<std::pair<int, int>> clauses;
  for (const QInputMethodEvent::Attribute& a : event->attributes()) {
    if (a.type != QInputMethodEvent::TextFormat) {
      attributes.append(a);
      continue;
    }
    const QTextCharFormat f =
        qvariant_cast<QTextFormat>(a.value).toCharFormat();
    const int from = std::clamp(a.start, 0, length);
    const int to = std::clamp(a.start + a.length, from, length);
    if (to > from && IsConvertingClause(f)) clauses.emplace_back(from, to);
  }
  std::sort(clauses.begin(), clauses.end());
  int at = 0;
  auto add = [&attributes](int from, int to, const QTextCharFormat& format) {
    if (to > from) {
      attributes.append(
          {QInputMethodEvent::TextFormat, from, to - from, QVariant(format)});
    }
  };
  for (const auto& [from, to] : clauses) {
    add(at, std::max(at, from), composing);
    add(std::max(at, from), to, converting);
    at = std::max(at, to);
  }
  add(at, length, composing);
  QInputMethodEvent recoloured(event->preeditString(), attributes);
  recoloured.setCommitString(event->commitString(), event->replacementStart(),
                             event->replacementLength());
  QTextEdit::inputMethodEvent(&recoloured);
  event->setAccepted(recoloured.isAccepted());
}

void RichTextEditor::paintEvent(QPaintEvent* event) {
  QTextEdit::paintEvent(event);
  QTextDocument* doc = document();
  QAbstractTextDocumentLayout* layout = doc->documentLayout();
  const QPointF offset(-horizontalScrollBar()->value(),
                       -verticalScrollBar()->value());
  const QRectF shown = QRectF(viewport()->rect()).translated(-offset);
  QPainter painter(viewport());
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    if (block.textList() == nullptr || !block.isVisible()) continue;
    const QRectF box = layout->blockBoundingRect(block);
    if (box.bottom() < shown.top()) continue;
    if (box.top() > shown.bottom()) break;
    const QString marker = ListMarkerText(block);
    if (marker.isEmpty() || block.layout()->lineCount() == 0) continue;
    // Where Qt puts a list's number: a space left of the first line's text.
    const QTextLine line = block.layout()->lineAt(0);
    QFont font = block.charFormat().font().resolve(doc->defaultFont());
    if (block.begin() != block.end()) {
      font = block.begin().fragment().charFormat().font().resolve(font);
    }
    const QFontMetricsF metrics(font, viewport());
    const QRectF text = line.naturalTextRect();
    const double width = metrics.horizontalAdvance(marker);
    const QPointF at =
        block.layout()->position() + offset +
        QPointF(text.left() - metrics.horizontalAdvance(' ') - width,
                text.top() + line.ascent());
    const QBrush colour = block.charFormat().foreground();
    painter.setPen(colour.style() != Qt::NoBrush
                       ? colour.color()
                       : palette().color(QPalette::Text));
    painter.setFont(font);
    painter.drawText(at, marker);
  }
}

}  // namespace mirokata
