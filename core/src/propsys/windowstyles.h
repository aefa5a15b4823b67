// Window-style flags as boolean properties of a control set: the tables that
// bind each style property to its bits, and the conversions between the
// properties and the pair of style words {window style, extended style}.
#pragma once

#include "core/src/propsys/simpropset.h"

// One flag, or one choice of a multi-bit field when `mask` is not 0.
struct StyleRow {
  const _SIMID* id;
  DWORD bits;
  int word;  // 0 window style, 1 extended window style
  DWORD mask;
  const char* name;
};

// A control kind with a style table of its own; the class value and mask
// give the style the class starts from when the mask is not 0.
struct StyleClassRow {
  const _SIMID* ssid;
  const StyleRow* table;
  int count;
  DWORD value;
  DWORD mask;
};

// Index 0 of style words: window style; index 1: extended window style.
using StyleWords = DWORD[2];

const StyleClassRow* WindowStyle_FindClass(const _SIMID* ssid);
// The first row of the set id's class table with the property id.
const StyleRow* WindowStyle_FindClassRow(const _SIMID* ssid, const _SIMID* spid);
// The first row of the general window-style table, then of the extended
// one, with the property id.
const StyleRow* WindowStyle_FindGeneralRow(const _SIMID* spid);
// Every style row in table order (class tables, then the general ones); for
// tools and tests.
int WindowStyle_RowCount();
const StyleRow* WindowStyle_Row(int index);

// One property into the style words: 0 when it has a class row or changed a
// word through the general tables, 1 otherwise.
int ApplyPropertyToStyles(const _SIMID* ssid, const SimProperty* property, StyleWords words);
// One property from the style words through the general tables: 0 when its
// value changed, 1 when it kept it or has no general row.
int ApplyStylesToProperty(const StyleWords words, SimProperty* property);
// One property from the style words through its class row (the property
// keeps its value when the row has no bits to test).
void ApplyClassStylesToProperty(const StyleRow* row, const StyleWords words, SimProperty* property);
// Makes every property of the set id's class table exist (find or new);
// stops at the first failure. S_OK for an id without class row.
HRESULT CreateClassStyleProperties(const _SIMID* ssid, ISimPropertySet* set);
