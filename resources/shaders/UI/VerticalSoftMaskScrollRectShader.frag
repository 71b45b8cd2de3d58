// A scroll view's content with soft top and bottom edges. All four values are fractions of
// the screen height measured from the top: fully shown between _yMin and _yMax, fading to
// nothing across [_yMin - _yRangeTop, _yMin] and [_yMax, _yMax + _yRangeBottom], hidden
// outside.
uniform vec4 _Color;
uniform float _yMin;
uniform float _yMax;
uniform float _yRangeTop;
uniform float _yRangeBottom;

void main() {
    Clip();
    float y = 1.0 - gl_FragCoord.y * _ScreenParams.w;
    float top = _yRangeTop > 0.0 ? clamp((y - (_yMin - _yRangeTop)) / _yRangeTop, 0.0, 1.0) : step(_yMin, y);
    float bottom = _yRangeBottom > 0.0 ? clamp((_yMax + _yRangeBottom - y) / _yRangeBottom, 0.0, 1.0) : step(y, _yMax);
    vec4 c = texture(_MainTex, vUv) * vColor * _Color;
    fragColor = vec4(c.rgb, c.a * top * bottom);
}
