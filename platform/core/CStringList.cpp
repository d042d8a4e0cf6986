#include "platform/core/CStringList.h"

#include <stdexcept>

IMPLEMENT_DYNAMIC(CStringList, CObject)

CStringList::CNode* CStringList::Node(POSITION pos) {
    if (!pos)
        throw std::out_of_range("CStringList: no position");
    return reinterpret_cast<CNode*>(pos);
}

const CString& CStringList::GetHead() const {
    return Node(GetHeadPosition())->data;
}
const CString& CStringList::GetTail() const {
    return Node(GetTailPosition())->data;
}

POSITION CStringList::AddHead(const CString& value) {
    auto* node = new CNode{m_pHead, nullptr, value};
    (m_pHead ? m_pHead->pPrev : m_pTail) = node;
    m_pHead = node;
    ++m_nCount;
    return reinterpret_cast<POSITION>(node);
}

POSITION CStringList::AddTail(const CString& value) {
    auto* node = new CNode{nullptr, m_pTail, value};
    (m_pTail ? m_pTail->pNext : m_pHead) = node;
    m_pTail = node;
    ++m_nCount;
    return reinterpret_cast<POSITION>(node);
}

CString CStringList::RemoveHead() {
    CNode* node = Node(GetHeadPosition());
    CString value = std::move(node->data);
    m_pHead = node->pNext;
    (m_pHead ? m_pHead->pPrev : m_pTail) = nullptr;
    delete node;
    --m_nCount;
    return value;
}

void CStringList::RemoveAll() {
    while (m_pHead) {
        CNode* next = m_pHead->pNext;
        delete m_pHead;
        m_pHead = next;
    }
    m_pTail = nullptr;
    m_nCount = 0;
}

const CString& CStringList::GetNext(POSITION& pos) const {
    CNode* node = Node(pos);
    pos = reinterpret_cast<POSITION>(node->pNext);
    return node->data;
}

const CString& CStringList::GetAt(POSITION pos) const {
    return Node(pos)->data;
}

POSITION CStringList::FindIndex(int index) const {
    if (index < 0 || index >= m_nCount)
        return nullptr;
    CNode* node = m_pHead;
    while (index-- > 0)
        node = node->pNext;
    return reinterpret_cast<POSITION>(node);
}
