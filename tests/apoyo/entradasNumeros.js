.pragma library

// The texts every numeric field of the program is tried with: grouping and
// decimal separators, signs, spaces, foreign digits and notations, and the
// decimals the screens themselves show with a point ("2.125", "12.500"). Each
// field's test adds the value just past its own limits.
var entradas = ["1,000", "1.000", "1 000", "1,5", "1.5", "-0", "", " 12 ", "12abc", "0x10", "1e3",
                "999999", "1000000", "\u0663", "2.125", "12.500", "0.125", "1.500", "3.142", "2,125"];

// The forms in which a field shows very large and very small numbers: every
// field that shows them adds these to its table.
var mostradas = ["1.23456789012e+12", "1e-7", "1e+21"];
