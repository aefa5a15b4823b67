#include "core/src/api/files/streamex.h"

HRESULT stream_copy_to(IStream* source, IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                       ULARGE_INTEGER* written) {
  if (read) read->QuadPart = 0;
  if (written) written->QuadPart = 0;
  if (!target) return STG_E_INVALIDPOINTER;
  BYTE chunk[4096];
  ULONGLONG remaining = count.QuadPart, totalRead = 0, totalWritten = 0;
  HRESULT hr = S_OK;
  while (remaining > 0) {
    const ULONG want = remaining < sizeof chunk ? static_cast<ULONG>(remaining) : static_cast<ULONG>(sizeof chunk);
    ULONG got = 0;
    hr = source->Read(chunk, want, &got);
    if (FAILED(hr) || got == 0) break;
    if (got > want) got = want;
    totalRead += got;
    ULONG put = 0;
    hr = target->Write(chunk, got, &put);
    if (FAILED(hr)) break;
    totalWritten += put < got ? put : got;
    if (put < got) {
      hr = STG_E_MEDIUMFULL;
      break;
    }
    remaining -= got;
  }
  if (read) read->QuadPart = totalRead;
  if (written) written->QuadPart = totalWritten;
  return hr;
}
