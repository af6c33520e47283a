// Process-wide lookup tables (one sine period, two arctangents, three ranges of
// the semitone power), built by the first CTablesStatiques of the process and
// freed by the last one. Every instance hands out the same descriptors.
#ifndef QUARVIN_ALGO_SYNTHESE_TABLES_H
#define QUARVIN_ALGO_SYNTHESE_TABLES_H

struct stTable {
  int size;              // points of the function (8192 for the sine, 16385 for the others)
  int limit;             // size - 1: the sine's index mask, the others' last index
  const double* values;  // size + 1 elements
  double range;          // half-width R of the input range -R..+R (0 for the sine)
  double scale;          // 1 / (2R) (0 for the sine)
  double lowValue;       // stands for inputs below -R
  double highValue;      // stands for inputs above +R
  double offset;         // input offset of the narrow arctangent, 0 for the others
};

// Descriptor numbers for GetPtrTable.
enum {
  kTableSinus = 0,
  kTableAtan = 1,
  kTableAtanFaible = 2,
  kTablePow48 = 3,
  kTablePow96 = 4,
  kTablePow4 = 5,
  kNbrTables = 6
};

extern stTable stSinus;
extern stTable stAtan;
extern stTable stAtanFaible;
extern stTable stPow48;
extern stTable stPow96;
extern stTable stPow4;

class CTablesStatiques {
 public:
  CTablesStatiques();
  ~CTablesStatiques();
  CTablesStatiques(const CTablesStatiques&) = delete;
  CTablesStatiques& operator=(const CTablesStatiques&) = delete;

  // Descriptor of table n (0..5), none otherwise.
  stTable* GetPtrTable(int n);
};

#endif
