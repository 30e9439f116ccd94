/* The dialog templates and the menu inside corvane.dll, and the ids of their
   controls and menu entries. Plain #defines, because the resource compiler
   reads this file as well as the dialogs' C++ code. */
#ifndef CORVANE_RESOURCE_IDS_H
#define CORVANE_RESOURCE_IDS_H

#define DIALOG_EXTRA_PARAMETERS 101 /* "Mixer extra parameters", modeless */
#define DIALOG_RENAME 102           /* "Rename track", modal */
#define DIALOG_BIND 104             /* "Bind...", modeless */
#define MENU_COMMANDS 107           /* its first submenu: the "Commands..." popup */

/* Dialog 101. Each edit is followed by its up-down control, whose buddy it
   is; the latency edit (1003) comes before its up-down (1002). */
#define EXTRA_STRIP_LIST 1000
#define EXTRA_RENAME 1001
#define EXTRA_LATENCY_UPDOWN 1002
#define EXTRA_LATENCY_EDIT 1003
#define EXTRA_LATENCY_MS 1004
#define EXTRA_LATENCY_SAMPLES 1005
#define EXTRA_HIGH_FREQ_EDIT 1006
#define EXTRA_HIGH_FREQ_UPDOWN 1007
#define EXTRA_MID_WIDTH_EDIT 1008
#define EXTRA_MID_WIDTH_UPDOWN 1009
#define EXTRA_LOW_FREQ_EDIT 1010
#define EXTRA_LOW_FREQ_UPDOWN 1011
#define EXTRA_LOOP_LENGTH_EDIT 1012
#define EXTRA_LOOP_LENGTH_UPDOWN 1013
#define EXTRA_VU_DISABLE 1014
#define EXTRA_VU_NORMAL 1015
#define EXTRA_VU_CLICK_RESET 1016
#define EXTRA_LOOP_OFFSET_EDIT 1017
#define EXTRA_LOOP_OFFSET_UPDOWN 1018
#define EXTRA_PUNCH_IN 1019
#define EXTRA_ASYMMETRY_EDIT 1020
#define EXTRA_ASYMMETRY_UPDOWN 1021
#define EXTRA_DELAY_EDIT 1022
#define EXTRA_DELAY_UPDOWN 1023
#define EXTRA_RECORD_INFO 1024
#define EXTRA_INPUTS 1025
#define EXTRA_MOVE 1026
#define EXTRA_MIDI_CHANNEL 1027
#define EXTRA_COMMANDS 1029

/* Dialog 102 (OK is 1, Cancel 2). */
#define RENAME_EDIT 1023

/* Dialog 104. */
#define BIND_LIST 1027
#define BIND_LEARN 1028
#define BIND_CLEAR 1029

/* Menu 107: "&Close", then "&This track" and "&All tracks". */
#define COMMAND_CLOSE 40001
#define COMMAND_TRACK_IMPORT 40011
#define COMMAND_TRACK_EXPORT_PARAMETERS 40012
#define COMMAND_TRACK_EXPORT_MIDI 40013
#define COMMAND_TRACK_EXPORT_BOTH 40014
#define COMMAND_ALL_IMPORT 40021
#define COMMAND_ALL_EXPORT_PARAMETERS 40022
#define COMMAND_ALL_EXPORT_MIDI 40023
#define COMMAND_ALL_EXPORT_BOTH 40024

#endif
