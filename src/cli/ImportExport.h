// What the export and import of the notes share with the calendar program, which exports
// and imports them as iCalendar with the same checks, the same writes and the same words.
#pragma once
#include <string>
#include <vector>

#include "cli/Installation.h"
#include "datafile/RemRecord.h"

namespace cli {

// More than any list of 32767 notes or calendar of them can take: a larger file is refused
// before it fills the memory.
constexpr size_t MaxImportBytes = 64u << 20;

// The file an import reads, FILE or standard input for "-": its text and the name to say
// it by. False, said, when it cannot be read.
bool ReadImportFile(const std::string& File, std::string& Name, std::string& Text);

// The notes of Recs in place of all the notes there, said ("Replaced 5 notes with 7").
int ImportReplacing(const std::vector<RemRecordInfo>& Recs, const std::string& Frag,
                    const Installation& Inst);
// The notes of Recs added to those there, a note there already not added again, said.
int ImportAdding(const std::string& ListName, const std::vector<RemRecordInfo>& Recs,
                 const std::string& Frag, const Installation& Inst);

// False, said, when File is the installation's TAVOK.DAT or TAVOK.BAK by any name: the
// text in their place would lose the notes.
bool MayExportInto(const Installation& Inst, const std::string& File);
// Text in place of File in one step; ExitOk, or ExitFailed said.
int WriteExportFile(const std::string& File, const std::string& Text);

}  // namespace cli
