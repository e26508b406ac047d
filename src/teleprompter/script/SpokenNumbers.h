#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace qc::teleprompter {

// How an English reader says a number written in digits: "404" as "four hundred four", "four
// hundred and four" or "four oh four", "8080" as "eight thousand eighty" or "eighty eighty".
// The recogniser's script model is given these words in place of the digits, which it has no
// pronunciation for, and the tracker takes the heard words back to the written number.
namespace SpokenNumbers {

// The ways `token` (a normal form: lower case, marks removed) is read, each as its words, the
// commonest first; none unless it is all digits, at most 12 of them.
std::vector<QStringList> readings(const QString& token);

// `heard` is one of the words `token` is read as (a reading's "and" left out: it is no part of
// the number on its own).
bool isPartOf(const QString& heard, const QString& token);

} // namespace SpokenNumbers

} // namespace qc::teleprompter
