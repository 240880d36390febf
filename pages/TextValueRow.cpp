/*
 * Saves and loads the text rows as plain pairs; no row count is written, so both loops rely on
 * kRowCount.
 */
#include "pages/TextValueRow.h"

#include "pages/QORCtrl.h"

void WriteTextRows(opstream& os, const TextRows& rows) {
  for (const TextValueRow& row : rows) {
    os.WriteInt(row.LowerValue);
    WriteStreamString(os, row.Text);
  }
}

void ReadTextRows(ipstream& is, TextRows& rows) {
  for (TextValueRow& row : rows) {
    row.LowerValue = is.ReadInt();
    ReadStreamString(is, row.Text, sizeof row.Text);
  }
}
