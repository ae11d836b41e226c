// Field editors and displays of the data window: date, event, notice days, yearly flag.
#pragma once

extern char DispDateBuf[10];
extern char DispEventBuf[81];
extern char DispPriorBuf[5];

int DateAddModify();
int EventAddModify();
int PriorWarnAddModify();
void DispDate(char* DispPtr, const char* DataPtr, int DCol, int DRow);
void DispEvent(char* DispPtr, const char* DataPtr, int DCol, int DRow);
void DispPrior(char* DispPtr, const char* DataPtr, int DCol, int DRow);
void DispEveryYr(int DCol, int DRow);

void ResetFieldEdGlobals();  // test seam: display buffers emptied
