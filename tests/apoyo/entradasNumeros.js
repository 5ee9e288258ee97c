.pragma library

// The texts every numeric field of the program is tried with: grouping and
// decimal separators, signs, spaces, foreign digits and notations. Each field's
// test adds the value just past its own limits.
var entradas = ["1,000", "1.000", "1 000", "1,5", "1.5", "-0", "", " 12 ", "12abc", "0x10", "1e3",
                "999999", "1000000", "\u0663"];
