#pragma once
// The printed transcripts' entries of the document table (core/print/registry.h):
//
//   historico-fundamental     eight-year primary course (program 61)
//   historico-medio           secondary course (program 62)
//   historico-normal          teacher-training course, front and back (program 86)
//   historico-fundamental-9   nine-year primary course (program 90)
//
// Each reads the pupil of the selection's student number. The options, each
// optional, are the form's boxes: "observacao" (the remark box; absent: the
// stored remark of the course's level, or the layout's general remark on the
// teacher-training page), "cancelarObservacao" (the remark in the sentence's
// place), "dataRg", "orgaoExpedidor", "secretaria", "rgSecretaria",
// "diretora", "rgDiretora", "equivalencia" and "linhaData" (nine-year),
// "cabecalho" (teacher-training letterhead) and "paginas" ("frente" or
// "verso"; absent: both).
#include "core/print/registry.h"

namespace uxa::transcripts {

void registerTranscriptDocuments(uxa::core::print::DocumentTable& table);

}  // namespace uxa::transcripts
