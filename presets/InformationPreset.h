// The information file of a preset: its metadata record as twelve key lines, the
// existence test that every scan and load starts with, and the reader and writer.
//
//   !NOM_PRESET#<name>#            !DATE_CREATION#<date>#
//   !NOM_BANQUE#<bank>#            !COMMENTAIRES#<comment, may span lines>#
//   !NOM_AUTEUR#<author>#          !DATE_MODIFICATION#<date>#
//   !NOM_PROJET#<project>#         !USINE#%.2d#
//   !NOM_GENRE#<genre>#            !NUMERO_PRESET#%.4d#
//   !NOM_TYPE#<type>#
//   !NOM_FEELING#<feeling>#        (in this order, one per line)
//
// The writer puts every text in the form the reader gives back: '#' and '!' (and, outside
// the comment, line ends) cannot be carried by the line format and are left out, texts
// are cut to what their fields hold (63 characters, 15 for dates, 250 for the comment:
// the comment reader's limit), and an empty text is written as an empty value, which
// reads back empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "presets/InfoPreset.h"

namespace qpresets {

// State of a preset's files as the existence test reports it.
constexpr int kPresetPresent = 0;
constexpr int kPresetManquant = 1;  // information or parameter file missing
constexpr int kPresetSupprime = 2;  // a tombstone, or an information file whose first token fails the name check

// The content of a deleted preset's information file, exactly.
constexpr const char* kTombe = "!removed#";

// Longest texts the file carries, by field.
constexpr std::size_t kLongueurTexte = 63;
constexpr std::size_t kLongueurDate = 15;
constexpr std::size_t kLongueurCommentaire = 250;

// The extension of the information file: "inf", or "init" (a delivered file that the
// scan renames) when kind is 0.
const char* ExtensionInformation(int kind);

// The record the reader starts from, so that a key missing from the file leaves these:
// "PresetDefault", "BankDefault", "Quarvin", "-Init-" for project, genre, type and
// feeling, "-" for the dates and the comment, 0 for the integers, numero as given.
void InformationParDefaut(InfoPreset* record, int numero);

// The metadata of a settings zone reset to the defaults: "default" for the name, bank,
// author, project, genre, type, feeling and both dates, "Enjoy" for the comment, 0 for
// the integers.
void InfoDefautZone(InfoPreset* record);

// Today's local date as the files carry it: " %.2d/%.2d/%.4d" (day, month, year).
void DateDuJour(char (&date)[16]);

// Writes record's twelve lines as the record stands. false when the stream refused one.
bool EcritureInformation(std::FILE* file, const InfoPreset& record);

// The integrity keys a bank file's information block may carry: "TYPE_PRO_BANQUE" with
// a type, directly followed by "RESULT_PRO_BANQUE" with a 32-bit code. The code, combined
// by exclusive-or with the constant of its type (types 0 to 2; any other type combines
// with nothing), gives the size in bytes of the bank file.
constexpr std::uint32_t kConstantesIntegrite[3] = {0x5A3C96E1u, 0x1F7B2D48u, 0xC4E9063Bu};

// Reads one key and its value into record. 0 for a key read (or a token that is no
// key), 1 when "NUMERO_PRESET" differs from record's number (which stays), 2 on
// "DEBUT_INFORMATION_PRESET", 3 on "FIN_INFORMATION_PRESET", -2 when the integrity keys
// do not give tailleBanque (or "TYPE_PRO_BANQUE" is not directly followed by
// "RESULT_PRO_BANQUE" with a number of 32 bits), and -1, before all others, when the key
// or its value ended at the end of the file (or at a zero byte). A value cut off by the
// end of the file before its first byte is not stored. A text value is kept as it was
// written, bounded to its field (CopieTexteChamp: no control bytes, no split character);
// the comment keeps its line ends. The factory flag is 1 for any number but 0.
// tailleBanque is the size of the bank file being imported; without it (files on disk,
// which never carry the integrity keys) those keys are passed over like any other token.
int LectureParametresInformation(std::FILE* file, InfoPreset* record, const std::int64_t* tailleBanque = nullptr);

// The state of preset numero's files in folder: the information file (".inf", or
// ".init" when kind is 0) and the parameter file must both open as FichierLu opens them
// (regular files of a preset's size, no link), and the information file's first token
// must pass the name check and not be "removed".
int ExisteInformationPreset(int kind, int numero, const char* repertoire);

// Reads preset numero's information file (".inf", or ".init" when kind is 0) from folder
// into record, starting from the defaults. Returns the existence state; record is
// changed only when it is kPresetPresent.
int LectureInformationPreset(int kind, int numero, InfoPreset* record, const char* repertoire);

// Writes the ".inf" file of record->numero into folder, with the modification date set
// to today (in the record too, once the file is begun). 0 written; 1 when the path does
// not fit, the file cannot be created or a write fails. Written safely (FichierSur.h):
// the old file stays whole when anything fails.
int EcritureInformationPreset(InfoPreset* record, const char* repertoire);

// The same into the file at chemin, whatever its name.
int EcritureInformationChemin(InfoPreset* record, const char* chemin);

}  // namespace qpresets
