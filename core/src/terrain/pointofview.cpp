#include "core/src/terrain/pointofview.h"

#include "core/src/api/debugr.h"

void PointOfView::SetViewMatrix(const MATRIXF32& MatView) {
  OZV_ASSERT_MSG(MatView._14 == 0.0f, "MatView.m[0][3] == 0.0f");
  OZV_ASSERT_MSG(MatView._24 == 0.0f, "MatView.m[1][3] == 0.0f");
  OZV_ASSERT_MSG(MatView._34 == 0.0f, "MatView.m[2][3] == 0.0f");
  OZV_ASSERT_MSG(MatView._44 == 1.0f, "MatView.m[3][3] == 1.0f");
  OZV_ASSERT_MSG(MatView._41 == 0.0f, "MatView.m[3][0] == 0.0f");
  OZV_ASSERT_MSG(MatView._42 == 0.0f, "MatView.m[3][1] == 0.0f");
  OZV_ASSERT_MSG(MatView._43 == 0.0f, "MatView.m[3][2] == 0.0f");
  m_matView = MatView;
  m_matView._14 = 0.0f;
  m_matView._24 = 0.0f;
  m_matView._34 = 0.0f;
  m_matView._44 = 1.0f;
}
