#pragma once
// Reader and writer of INI-format text files with keys and, inside sections, tables of
// delimited lines (climate files):
//
//   [Winter A]
//   Start=1999-11-01
//   >Table: T1
//   >Day<tab>Value
//   * a remark
//   1<tab>-2.5
//
// The file argument "CurrentPropertyFile" (any case) means the object's File.

#include <QString>
#include <QStringList>
#include <QVector>

/// A table of texts indexed (column, row), both from 0; row 0 holds the column names.
class TextTable {
 public:
  TextTable() = default;
  TextTable(int columns, int rows);

  int ColumnCount() const { return static_cast<int>(cells_.size()); }
  int RowCount() const { return cells_.isEmpty() ? 0 : static_cast<int>(cells_.front().size()); }
  /// Raises 9 outside the table.
  const QString& Cell(int column, int row) const;
  void setCell(int column, int row, const QString& text);
  /// Keeps the content of the rows that stay.
  void ResizeRows(int rows);

 private:
  QVector<QVector<QString>> cells_;
};

class g_INIFileTools {
 public:
  QString File() const { return file_; }
  void setFile(const QString& file) { file_ = file; }
  QString SymbolsDelimiters() const { return symbolsDelimiters_; }
  void setSymbolsDelimiters(const QString& symbols) { symbolsDelimiters_ = symbols; }
  /// The count as decimal text.
  QString NbSpacesAsTab() const;
  /// The text converted to a 16-bit integer (13 when no number, 6 out of range).
  void setNbSpacesAsTab(const QString& text);
  QString SymbolsBeginOfTable() const { return symbolsBeginOfTable_; }
  void setSymbolsBeginOfTable(const QString& symbols) { symbolsBeginOfTable_ = symbols; }
  QString SymbolsEndOfTable() const { return symbolsEndOfTable_; }
  void setSymbolsEndOfTable(const QString& symbols) { symbolsEndOfTable_ = symbols; }
  QString SymbolsIgnoreComment() const { return symbolsIgnoreComment_; }
  void setSymbolsIgnoreComment(const QString& symbols) { symbolsIgnoreComment_ = symbols; }

  /// The key's value, whole up to 65535 characters (a longer one is cut, with a
  /// message); `DefaultString` when missing or empty.
  QString LoadString(const QString& Section, const QString& Variable, const QString& DefaultString,
                     const QString& File);
  qint32 LoadInteger(const QString& Section, const QString& Variable, qint32 DefaultValue, const QString& File);
  /// Split2 of LoadString with the object's delimiters and spaces-as-tab count.
  QStringList LoadHVector(const QString& Section, const QString& Variable, const QString& DefaultValue,
                          const QString& File);
  /// The table `tableName` of `Section`: (column, row), row 0 the header. A section or
  /// table that is not there gives one empty cell. Raises 53 when the file is missing,
  /// 9 when the table's first line is not a header ">...", 62 when the file ends while
  /// the start line or the end of comment lines is looked for.
  TextTable LoadTable(const QString& Section, const QString& tableName, const QString& File);
  /// The file line (from 1) of each row of the table the last LoadTable returned, row 0
  /// the titles line; empty when it found no table. Lets callers name the faulty line.
  const QVector<int>& LastTableLines() const { return lastTableLines_; }
  /// The file line (from 1) at which the last LoadTable raised; 0 when it did not.
  int LastTableErrorLine() const { return lastTableErrorLine_; }
  /// Every section name followed by `OutputDelimiter`.
  QString ListSections(const QString& File, const QString& OutputDelimiter);
  /// Every line key=value of `Section` followed by `OutputDelimiter`.
  QString ListVariables(const QString& Section, const QString& File, const QString& OutputDelimiter);
  /// Non-zero on success.
  qint32 SaveString(const QString& Section, const QString& Variable, const QString& Value, const QString& File);
  qint32 SaveHVector(const QString& Section, const QString& Variable, const QStringList& ArrayValues,
                     const QString& Delimiter, const QString& File);
  /// Writes only the key ">TABLE: " tableName with an empty value; returns 0.
  qint32 SaveTable(const QString& Section, const QString& tableName, const TextTable& ArrayTable,
                   const QString& Delimiter, const QString& File);

  /// Fields of `Text`. Visible delimiters: every delimiter character splits, empty
  /// fields kept, nothing trimmed. Blank delimiters (empty, or a single tab): runs of
  /// `SpaceWidthAsTab` spaces count as a tab, fields are the trimmed runs between
  /// delimiters, a run of delimiters gives no empty field.
  static QStringList Split2(const QString& Text, const QString& DelimiterTbl, qint16 SpaceWidthAsTab);

 private:
  QString ResolveFileArgument(const QString& File, const QString& FunctionName, const QString& Section,
                              const QString& Variable, const QString& Value);

  QString file_;
  QString symbolsEndOfTable_ = QStringLiteral("<[");
  QString symbolsBeginOfTable_ = QStringLiteral(">");
  QString symbolsIgnoreComment_ = QStringLiteral("*");
  QString symbolsDelimiters_ = QStringLiteral("\t");
  qint16 nbSpacesAsTab_ = 3;
  QVector<int> lastTableLines_;
  int lastTableErrorLine_ = 0;
};
