// The intrusive doubly linked list.
#include "core/src/api/debugr.h"
#include "core/src/api/util.h"

void List::Insert(ListElement* e) {
  if (!e) {
    OZV_ASSERT_MSG(false, "Unexpected NULL Pointer");
    return;
  }
  e->_pPrev = nullptr;
  e->_pNext = _pFirst;
  if (_pFirst) _pFirst->_pPrev = e;
  _pFirst = e;
  if (!_pLast) _pLast = e;
  ++_nElements;
}

void List::Add(ListElement* e) {
  if (!e) {
    OZV_ASSERT_MSG(false, "Unexpected NULL Pointer");
    return;
  }
  e->_pNext = nullptr;
  e->_pPrev = _pLast;
  if (_pLast) _pLast->_pNext = e;
  _pLast = e;
  if (!_pFirst) _pFirst = e;
  ++_nElements;
}

void List::InsertAfter(ListElement* e, ListElement* pElementPrev) {
  if (!e) {
    OZV_ASSERT_MSG(false, "Unexpected NULL Pointer");
    return;
  }
  if (!pElementPrev) {
    Insert(e);
    return;
  }
  e->_pPrev = pElementPrev;
  e->_pNext = pElementPrev->_pNext;
  if (pElementPrev->_pNext) {
    pElementPrev->_pNext->_pPrev = e;
  } else {
    OZV_ASSERT(pElementPrev == _pLast);
    _pLast = e;
  }
  pElementPrev->_pNext = e;
  ++_nElements;
}

int List::UnhookFromList(ListElement* pCur) {
  if (!pCur) return 0;
  OZV_ASSERT(_nElements > 0);
  OZV_ASSERT(_pFirst);
  if (_nElements <= 0 || !_pFirst) return 0;
  if (pCur == _pFirst) {
    _pFirst = pCur->_pNext;
  } else {
    OZV_ASSERT(pCur->_pPrev);
    if (pCur->_pPrev) pCur->_pPrev->_pNext = pCur->_pNext;
  }
  if (pCur == _pLast) {
    _pLast = pCur->_pPrev;
  } else {
    OZV_ASSERT(pCur->_pNext);
    if (pCur->_pNext) pCur->_pNext->_pPrev = pCur->_pPrev;
  }
  if (_pFirst) _pFirst->_pPrev = nullptr;
  if (_pLast) _pLast->_pNext = nullptr;
  pCur->_pPrev = nullptr;
  pCur->_pNext = nullptr;
  --_nElements;
  return 1;
}

void List::DeleteAll() {
  ListElement* e = _pFirst;
  while (e) {
    ListElement* next = e->_pNext;
    delete e;
    e = next;
  }
  _pFirst = nullptr;
  _pLast = nullptr;
  _nElements = 0;
}
