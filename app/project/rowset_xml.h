#pragma once
// Rows of a working table inside a project file.
//
// A project file carries the rows it depends on (its materials, its road objectives, the
// truck types of its traffic) so that it opens the same on another database. They travel
// as a recordset in the ADO XML persistence format, which files made by earlier versions
// use: a root element "xml" declaring four namespaces, a schema with one AttributeType
// per column, and a data section with one "row" element per row whose attributes are the
// row's non-Null values.
//
//   <RS>
//     <xml xmlns:s="uuid:BDC6E3F0-..." xmlns:dt="uuid:C2F41010-..."
//          xmlns:rs="urn:schemas-microsoft-com:rowset" xmlns:z="#RowsetSchema">
//       <s:Schema id="RowsetSchema">
//         <s:ElementType name="row" content="eltOnly" rs:updatable="true">
//           <s:AttributeType name="Cle" rs:number="1" rs:nullable="true" rs:write="true">
//             <s:datatype dt:type="string" dt:maxLength="536870910" rs:long="true"/>
//           </s:AttributeType>
//           ...
//           <s:extends type="rs:rowbase"/>
//         </s:ElementType>
//       </s:Schema>
//       <rs:data>
//         <z:row Cle="EB-10" HMin="30" .../>
//       </rs:data>
//     </xml>
//   </RS>
//
// The codec works on any row set; a column-kind table says how each column's values are
// written (Materiaux's is MaterialsColumns()). The reader takes what other writers of
// the format produce: any prefixes, columns in any order, aliased columns (rs:name),
// the type on the AttributeType or on its datatype child, a schema without types (the
// kind table then decides), attributes the schema does not declare (ignored), and rows
// inside rs:insert and rs:update (rows inside rs:delete are deleted rows). It gives
// yes/no values as the database's -1 and 0 and dates as serial day counts, ready for the
// merges of core/storage/working_tables.h, which write only columns the working table has.

#include "core/storage/database.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace project {

/// A recordset that cannot be read (0x80004005, as the database layer's failures).
inline constexpr std::int32_t kRowsetErrInvalid = static_cast<std::int32_t>(0x80004005u);

/// What a column holds. It decides the written type; a value that the type cannot carry
/// exactly widens the column's type so that nothing is lost: a yes/no column holding a
/// value other than -1 and 0 is written as a whole number, a whole number that is not
/// whole as a number, a date out of the years 1 to 9999 as a number, and anything that
/// is not a number as text.
enum class ColumnKind {
  Text,         ///< dt:type "string"
  Number,       ///< "float": the double's shortest exact text, "." as separator
  WholeNumber,  ///< "int", or "i8" beyond 32 bits
  YesNo,        ///< "boolean": "True" or "False"; read back as -1 or 0
  Date,         ///< "dateTime" from the serial date: yyyy-mm-ddThh:mm:ss
};

/// The kinds of a table's columns. Names compare without regard to case; a column the
/// table does not list takes the kind its values show.
class RowsetColumns {
 public:
  RowsetColumns() = default;
  explicit RowsetColumns(std::vector<std::pair<QString, ColumnKind>> kinds) : kinds_(std::move(kinds)) {}
  std::optional<ColumnKind> KindOf(const QString& column) const;

 private:
  std::vector<std::pair<QString, ColumnKind>> kinds_;
};

/// The columns of "Materiaux" and its working copies.
const RowsetColumns& MaterialsColumns();

/// The recordset element "xml" holding every row and column of `rows`, made in `doc`
/// and not attached. A column whose name is not an XML name gets a short alias in the
/// data section, its own name going to rs:name.
QDomElement RowsetToXml(QDomDocument& doc, const core::RowSet& rows, const RowsetColumns& columns);

/// Appends to `parent` an element "RS" holding the recordset of `rows`; returns it.
QDomElement XmlAddRowset(QDomDocument& doc, QDomNode& parent, const core::RowSet& rows,
                         const RowsetColumns& columns);

/// The rows of the recordset whose root is `root`, as a detached row set: the columns in
/// schema order under their own names (rs:name when aliased), a missing attribute as
/// Null (an invalid QVariant), text as QString, whole numbers and yes/no values as
/// qlonglong, numbers and dates as double. A root that is not a recordset, a column
/// without a name or given twice, or a value its type cannot read raises
/// kRowsetErrInvalid with a French description.
core::RowSet RowsetFromXml(const QDomElement& root, const RowsetColumns& columns);

/// The rows of the recordset held by `rs` (an "RS" element: its first child element is
/// the recordset). An element without one raises kRowsetErrInvalid.
core::RowSet XmlReadRowset(const QDomElement& rs, const RowsetColumns& columns);

}  // namespace project
