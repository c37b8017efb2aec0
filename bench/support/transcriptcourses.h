#pragma once
// The transcript each pupil of a whole-school run prints: the course his série
// belongs to today (the primary course has nine years); none for infantil
// education.
#include <optional>

#include "core/courses.h"
#include "transcripts/transcriptdocs.h"

namespace uxa::bench {

inline std::optional<transcripts::TranscriptCourse> courseOfSerie(const QString& serie) {
  const core::SerieRow* row = core::serieRow(serie);
  if (!row) return std::nullopt;
  switch (row->course) {
    case core::Course::Fundamental: return transcripts::TranscriptCourse::NineYear;
    case core::Course::Medio: return transcripts::TranscriptCourse::Secondary;
    case core::Course::Normal: return transcripts::TranscriptCourse::Normal;
    default: return std::nullopt;
  }
}

}  // namespace uxa::bench
