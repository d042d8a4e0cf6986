#pragma once
// Doubly linked list of CString of the class library, walked with POSITION values.
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

struct __POSITION;
using POSITION = __POSITION*;

class CStringList : public CObject {
    DECLARE_DYNAMIC(CStringList)
public:
    // The block size is how many nodes the class library allocates at a time; here only kept.
    explicit CStringList(int nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
    CStringList(const CStringList&) = delete;
    CStringList& operator=(const CStringList&) = delete;
    ~CStringList() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    int GetBlockSize() const { return m_nBlockSize; }

    // Both throw std::out_of_range on an empty list.
    const CString& GetHead() const;
    const CString& GetTail() const;
    POSITION AddHead(const CString& value);
    POSITION AddTail(const CString& value);
    CString RemoveHead();
    void RemoveAll();

    POSITION GetHeadPosition() const { return reinterpret_cast<POSITION>(m_pHead); }
    POSITION GetTailPosition() const { return reinterpret_cast<POSITION>(m_pTail); }
    // The element at pos; pos moves to the next one (none after the tail).
    const CString& GetNext(POSITION& pos) const;
    const CString& GetAt(POSITION pos) const;
    // The position of the index-th element from the head, or none.
    POSITION FindIndex(int index) const;

private:
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        CString data;
    };
    static CNode* Node(POSITION pos);

    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    int m_nCount = 0;
    int m_nBlockSize;
};
