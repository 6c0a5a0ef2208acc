// The typed records of the pixel block, field by field, as read from a line. Reading a record and
// applying it to the model are separate steps, so that the diagnostics (the inspector tool, the
// "Orvane" tab) show exactly what the reader sees.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/records.h"

class TLigne;

// Readers: Decode(4, size) for the first field, then each field in sequence. Entry counts are
// limited to what the line's payload can hold.
TBuffBlock ReadBuffBlock(TLigne& l);
TRecordType1 ReadRecordType1(TLigne& l);
TRecordString ReadRecordString(TLigne& l);
TRecordType3 ReadRecordType3(TLigne& l);
TRecordType5 ReadRecordType5(TLigne& l);
TRecordType7 ReadRecordType7(TLigne& l);
TRecordType8 ReadRecordType8(TLigne& l);
TRecordType10 ReadRecordType10(TLigne& l);
TRecordType11 ReadRecordType11(TLigne& l);
TRecordType12 ReadRecordType12(TLigne& l);

// A record as named fields and values, for the diagnostics; empty for lines 4 and 9.
using TFieldList = std::vector<std::pair<std::string, std::string>>;
TFieldList DescribeRecord(int32_t type, const TLigne& line);

// The item name inside a game link «...|h[Name]|h...»; "slotvide" stays as it is.
std::string ItemNameFromLink(const std::string& link);
// The same name as a view into link.
std::string_view ItemNameInLink(std::string_view link);
