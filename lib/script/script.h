// The script language's values, variable pool, evaluator and command-line
// substitution in one include.
#pragma once

#include "lib/script/ovsvalue.h"
#include "lib/script/varpool.h"
#include "lib/script/expr.h"
#include "lib/script/substitute.h"
